#pragma once

#include "services/Pasteboard.h"

namespace framewell {

// The clipboard of a session without a desktop (the command line): there is none, so a write fails.
class HeadlessPasteboard final : public Pasteboard {
public:
    void clearContents() override {}
    bool setString(const std::string&) override { return false; }
};

} // namespace framewell
