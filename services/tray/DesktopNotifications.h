#pragma once

#include "services/DesktopActivation.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace framewell {

// The desktop's notifications, as the tray app uses them: one of its own at a time, each new one in place
// of the one before while that one still shows, rather than a stack. A desktop without a notification
// service shows nothing, and nothing says so. Main thread.
class DesktopNotifications {
public:
    struct Action {
        std::string key;   // "default": what a click on the notification itself does
        std::string label; // shown where the service shows actions as buttons
    };
    struct Notification {
        std::string summary;
        std::string body; // plain text, lines apart by "\n"; where the service reads markup it is escaped
        // The app the notification is about (its bundle or desktop-entry id), whose icon it shows where
        // the platform knows one; none, or an app without an icon: the application's own.
        std::optional<std::string> appId;
        std::vector<Action> actions; // left out where the service offers no actions
    };

    virtual ~DesktopNotifications() = default;

    // Shows `notification`, replacing the one shown last if that one still shows. Returns at once: the
    // service is asked without waiting for it.
    virtual void show(const Notification& notification) = 0;
    // Whether the notification shown last still shows, or is on its way: false once the service told it
    // closed (expired, dismissed by the user), could not show it, or went away.
    virtual bool showing() const = 0;

    // The user chose the action `key` of the notification shown last; `context` is what the service told
    // of that click (an activation token), for a window that comes forward because of it.
    std::function<void(const std::string& key, const LaunchContext& context)> onAction;
};

} // namespace framewell
