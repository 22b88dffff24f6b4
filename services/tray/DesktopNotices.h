#pragma once

#include <functional>
#include <optional>
#include <QString>
#include <QStringList>
#include <string>

namespace framewell {

// Notes that the desktop shows in the place it keeps for them (on Linux, the freedesktop notification
// service): for what the application would say beside its tray icon where nothing tells where the icon
// is, for telling the user that something starts capturing, and for what the tray's menu did out of
// sight. Main thread, once the toolkit runs.
class DesktopNotices {
public:
    struct Outcome {
        enum class Kind {
            chosen,   // the user pressed the button `action`
            closed,   // it went without a button: the user closed it, or the desktop did
            notShown, // no service, or one that offers no buttons where they were needed: nothing reached
                      // the user
        };
        Kind kind;
        int action = -1; // with chosen: the index in `actions`
        // With chosen, where the desktop gave one: the token with which a window that comes forward for
        // the press may take the focus (a Wayland activation token).
        std::string activationToken = {};
    };

    // How a notice is shown; the defaults are those of a question that waits for its answer.
    struct Manner {
        // The app the notice is about (its bundle or desktop-entry id), whose icon it shows where the
        // platform knows one; none, or an app without an icon: the application's own.
        std::optional<std::string> appId = std::nullopt;
        bool needsButtons = true; // false: shown also where the service offers no buttons, without them
        bool expires = false;     // false: kept until answered where the desktop allows; true: its usual time
        // The first of `actions` is what a click on the notice itself does, where the desktop tells a click
        // apart from its buttons.
        bool firstActionOnClick = false;
        // Shown in the place of this object's notice that is still up (also one still on its way), rather
        // than beside it; the one replaced ends as closed (or, not yet sent, as not shown).
        bool replacing = false;
    };

    virtual ~DesktopNotices() = default;

    // Shows a notice of `title` and `body` (plain text; escaped where the desktop reads markup) with one
    // button per entry of `actions`. `ended` is called once, on a later turn of the event loop: when the
    // user answered, the notice went, or it could not be shown. A notice still up when this object goes
    // is taken down, and `ended` is not called.
    virtual void show(const QString& title, const QString& body, const QStringList& actions,
                      std::function<void(Outcome)> ended, const Manner& manner) = 0;
    void show(const QString& title, const QString& body, const QStringList& actions,
              std::function<void(Outcome)> ended) {
        show(title, body, actions, std::move(ended), Manner{});
    }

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
