#pragma once

#include "services/Clipboard.h"

namespace framewell {

// The general pasteboard (NSPasteboard), which keeps what was placed on it after the program has ended:
// the command line's copy outlives its run, as the tray app's does.
class AppKitClipboard final : public Clipboard {
public:
    void clearContents() override;
    // Plain text (NSPasteboardTypeString); false for text that is not UTF-8, or a write AppKit refused.
    bool setString(const std::string& text) override;
};

} // namespace framewell
