#pragma once

#include "services/DateFormatter.h"
#include "services/DisplayServices.h"
#include "services/LoginItem.h"
#include "services/UserDefaults.h"
#include "services/Workspace.h"

#include <memory>
#include <optional>
#include <string>

namespace framewell {

// The contracts that only Apple's frameworks serve: the workspace's running applications (AppKit), the
// display list (CoreGraphics), user defaults and dates (CoreFoundation), the login item
// (ServiceManagement), and whether a window server is there to show the tray app in. Exactly one
// implementation is linked: the framework backends (docs/macos.md), or FrameworkStandIns.cpp in a build
// that has libSystem alone.
class MacFrameworks {
public:
    static std::shared_ptr<Workspace> workspace();
    static std::shared_ptr<DisplayServices> displays();
    static std::shared_ptr<UserDefaults> defaults();
    static std::shared_ptr<DateFormatter> dates();
    static std::shared_ptr<LoginItem> loginItem();
    // Why the tray app cannot start here, or nothing when it can.
    static std::optional<std::string> graphicalSessionUnavailable();
};

} // namespace framewell
