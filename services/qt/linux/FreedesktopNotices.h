#pragma once

#include "services/tray/DesktopNotices.h"

#include <map>
#include <memory>
#include <optional>
#include <QDBusConnection>

namespace framewell {

// Notices through the freedesktop notification service (org.freedesktop.Notifications on the session
// bus: GNOME Shell, Plasma, xfce4-notifyd, mako, dunst). What the service offers is asked before each
// notice (GetCapabilities): a notice that needs buttons goes only to a service that offers them ("actions"),
// and the body is escaped for one that reads markup ("body-markup"). A notice that is kept until answered
// is sent with no time limit, named for the application's desktop entry, and taken down once the user
// chose a button. A replacing notice is sent with the id of the one it replaces (waiting for that id when
// that one is still on its way), so the desktop shows one where there would be a stack. Every call is
// asynchronous: a service that does not answer holds nothing up. The service's signals, heard only from
// the owner of its name, are listened to only while a notice of ours is up.
class FreedesktopNotices final : public DesktopNotices {
public:
    // The icon of the app with a desktop-entry id (an icon name or an absolute path), or empty.
    using IconOf = std::function<QString(const std::string& appId)>;

    // `ownIcon`: the application's icon, for a notice about no app with an icon of its own (the
    // application's id, the name its installed icon has, when empty).
    explicit FreedesktopNotices(QDBusConnection bus = QDBusConnection::sessionBus(), IconOf iconOf = {},
                                QString ownIcon = {});
    ~FreedesktopNotices() override;
    FreedesktopNotices(const FreedesktopNotices&) = delete;
    FreedesktopNotices& operator=(const FreedesktopNotices&) = delete;

    using DesktopNotices::show;
    void show(const QString& title, const QString& body, const QStringList& actions,
              std::function<void(Outcome)> ended, const Manner& manner) override;
    // Needs no buttons of the service: sent as transient, of low urgency, replacing the last one.
    void flash(const QString& title, const QString& body, const QString& icon, int showForMs,
               std::function<void(bool shown)> shown) override;

    static constexpr const char* service = "org.freedesktop.Notifications";
    static constexpr const char* path = "/org/freedesktop/Notifications";

private:
    class Signals;
    friend class Signals;
    struct Notice {
        QString title;
        QString body;
        QStringList actions;
        std::function<void(Outcome)> ended;
        Manner manner;
    };
    void ask(Notice notice);
    void notify(Notice notice, const QStringList& capabilities);
    void sent();
    void end(uint id, Outcome outcome);
    void listen(bool on);

    QDBusConnection bus_;
    IconOf iconOf_;
    QString ownIcon_;
    std::unique_ptr<Signals> signals_;
    std::map<uint, std::function<void(Outcome)>> shown_; // by the service's id
    std::map<uint, std::string> tokens_;                 // told for a notice, before its button
    int sending_ = 0;                                    // notices asked for, not yet answered with an id
    uint lastId_ = 0;                                    // the one shown last: a replacing notice's place
    std::optional<Notice> waiting_; // a replacing notice, until the one before has its id
    uint lastFlash_ = 0;            // the service's id of the last brief notice
    bool listening_ = false;
};

} // namespace framewell
