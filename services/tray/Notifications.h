#pragma once

#include <functional>
#include <QString>

namespace framewell {

// Brief messages that the desktop shows for a moment beside whatever the user is doing (desktop
// notifications), for what the user did out of sight of any window of ours (a choice in the tray's menu).
// Each object stands for one kind of message: a message replaces the one the same object showed before
// while the desktop still shows that one, so a repeated action never piles them up. Main thread.
class Notifications {
public:
    struct Notice {
        QString summary;
        QString body;
        QString icon;         // a name of the desktop's icon theme ("edit-copy"); empty: none
        int showForMs = 3000; // how long the desktop shows it (the desktop may choose otherwise)
    };

    virtual ~Notifications() = default;
    // Returns at once. `shown`, when given, is told later, on the main thread, whether the desktop took
    // the message: false where it has no notification service or the service refused it.
    virtual void show(const Notice& notice, std::function<void(bool shown)> shown = {}) = 0;
};

} // namespace framewell
