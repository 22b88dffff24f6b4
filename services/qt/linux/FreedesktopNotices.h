#pragma once

#include "services/tray/DesktopNotices.h"

#include <map>
#include <memory>
#include <QDBusConnection>

namespace framewell {

// Notices through the freedesktop notification service (org.freedesktop.Notifications on the session
// bus: GNOME Shell, Plasma, xfce4-notifyd, mako, dunst). A notice goes only to a service that offers
// buttons ("actions" among its capabilities): one without them could not take the answer. It is sent
// with no time limit, named for the application's desktop entry, and taken down once the user chose a
// button. Every call is asynchronous: a service that does not answer holds nothing up. The service's
// signals are listened to only while a notice of ours is up.
class FreedesktopNotices final : public DesktopNotices {
public:
    explicit FreedesktopNotices(QDBusConnection bus = QDBusConnection::sessionBus());
    ~FreedesktopNotices() override;
    FreedesktopNotices(const FreedesktopNotices&) = delete;
    FreedesktopNotices& operator=(const FreedesktopNotices&) = delete;

    void show(const QString& title, const QString& body, const QStringList& actions,
              std::function<void(Outcome)> ended) override;
    // Needs no buttons of the service: sent as transient, of low urgency, replacing the last one.
    void flash(const QString& title, const QString& body, const QString& icon, int showForMs,
               std::function<void(bool shown)> shown) override;

    static constexpr const char* service = "org.freedesktop.Notifications";
    static constexpr const char* path = "/org/freedesktop/Notifications";

private:
    class Signals;
    friend class Signals;
    void notify(const QString& title, const QString& body, const QStringList& actions,
                std::function<void(Outcome)> ended);
    void end(uint id, Outcome outcome);
    void listen(bool on);

    QDBusConnection bus_;
    std::unique_ptr<Signals> signals_;
    std::map<uint, std::function<void(Outcome)>> shown_; // by the service's id
    int sending_ = 0;                                    // notices not yet answered with their id
    uint lastFlash_ = 0;                                 // the service's id of the last brief notice
    bool listening_ = false;
};

} // namespace framewell
