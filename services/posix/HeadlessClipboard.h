#pragma once

#include "services/Clipboard.h"

namespace framewell {

// The clipboard of a session without a desktop (the command line): there is none, so a write fails.
class HeadlessClipboard final : public Clipboard {
public:
    void clearContents() override {}
    bool setString(const std::string&) override { return false; }
};

} // namespace framewell
