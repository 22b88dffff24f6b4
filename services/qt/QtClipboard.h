#pragma once

#include "services/Clipboard.h"

namespace framewell {

// The desktop's clipboard through QClipboard (on X11 the CLIPBOARD selection, which this process owns
// until another program takes it or the process exits). Needs the Qt application object.
class QtClipboard final : public Clipboard {
public:
    void clearContents() override;
    // Qt gives no failure report for a clipboard write, so this answers true.
    bool setString(const std::string& text) override;
};

} // namespace framewell
