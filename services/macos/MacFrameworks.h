#pragma once

#include "services/Clipboard.h"
#include "services/DateFormatter.h"
#include "services/DisplayServices.h"
#include "services/LoginItem.h"
#include "services/UserDefaults.h"
#include "services/Workspace.h"

#include <memory>
#include <optional>
#include <string>

namespace framewell {

// The contracts that Apple's frameworks serve, made for app/MacWiring.cpp: the workspace's running
// applications (AppKit), the display list and its changes (CoreGraphics, and AppKit's wake), settings in
// the bundle's preferences domain and dates (CoreFoundation), the clipboard (AppKit's general pasteboard),
// the login item (ServiceManagement), and whether a window server is there to show the tray app in
// (CoreGraphics).
class MacFrameworks {
public:
    static std::shared_ptr<Workspace> workspace();
    static std::shared_ptr<DisplayServices> displays();
    static std::shared_ptr<UserDefaults> defaults();
    static std::shared_ptr<DateFormatter> dates();
    static std::shared_ptr<Clipboard> clipboard();
    static std::shared_ptr<LoginItem> loginItem();
    // Why the tray app cannot start here, or nothing when it can.
    static std::optional<std::string> graphicalSessionUnavailable();
};

} // namespace framewell
