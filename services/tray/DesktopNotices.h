#pragma once

#include <functional>
#include <QString>
#include <QStringList>

namespace framewell {

// Notes that the desktop shows in the place it keeps for them (on Linux, the freedesktop notification
// service): for what the application would say beside its tray icon where nothing tells where the icon
// is, and for what the tray's menu did out of sight. Main thread, once the toolkit runs.
class DesktopNotices {
public:
    struct Outcome {
        enum class Kind {
            chosen,   // the user pressed the button `action`
            closed,   // it went without a button: the user closed it, or the desktop did
            notShown, // no service, or one that offers no buttons: nothing reached the user
        };
        Kind kind;
        int action = -1; // with chosen: the index in `actions`
    };

    virtual ~DesktopNotices() = default;

    // Shows a notice of `title` and `body` with one button per entry of `actions`, kept until the user
    // answers where the desktop allows. `ended` is called once, on a later turn of the event loop: when
    // the user answered, the notice went, or it could not be shown. A notice still up when this object goes
    // is taken down, and `ended` is not called.
    virtual void show(const QString& title, const QString& body, const QStringList& actions,
                      std::function<void(Outcome)> ended) = 0;

    // A brief notice of `title` and `body` with no buttons, shown for a moment (`showForMs`, where the
    // desktop follows it) and kept in no history, for what a choice in the tray's menu did out of sight of
    // any window (Copy report). It takes the place of the last brief notice of this object's while that
    // is still up, so a repeated choice never piles them up. `icon`: a name of the desktop's icon theme
    // ("edit-copy"), or empty. `shown` is told once, on a later turn of the event loop, whether the
    // desktop took it.
    virtual void flash(const QString& title, const QString& body, const QString& icon, int showForMs,
                       std::function<void(bool shown)> shown) = 0;
};

} // namespace framewell
