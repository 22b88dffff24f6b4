#pragma once

#include "DbusSignalRelay.h"
#include "services/tray/DesktopNotifications.h"

#include <functional>
#include <memory>
#include <optional>
#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QObject>
#include <string>

namespace framewell {

// The desktop's notification service (org.freedesktop.Notifications on the session bus). Each show() asks
// the service what it offers (GetCapabilities: actions, body markup), then sends Notify, with the id of
// the notification shown last while it still shows, so that the new one takes its place. A show() while
// one is on its way waits for it, so that it too replaces rather than stacks. The service's signals are
// taken from the owner of its name alone: NotificationClosed ends `showing`, ActivationToken is kept for
// the ActionInvoked that follows it. No service on the bus (or none that answers): nothing is shown and
// nothing is said. Every call is asynchronous; the main thread never waits on the service. Main thread.
class FreedesktopNotifications final : public DesktopNotifications {
public:
    // The icon of the app with a desktop-entry id, or empty when it has none.
    using IconOf = std::function<std::string(const std::string& appId)>;

    // `ownIcon`: the application's icon (an icon name or a path), for a notification about no app with an
    // icon of its own. `desktopEntry`: the application's desktop-entry name, for the service to group its
    // notifications under.
    FreedesktopNotifications(QDBusConnection bus, IconOf iconOf, std::string ownIcon, QString desktopEntry);
    ~FreedesktopNotifications() override;

    void show(const Notification& notification) override;
    bool showing() const override { return showing_ || onItsWay_; }

    static constexpr int answerWithinMs = 5000;

private:
    void send(const Notification& notification, const QStringList& capabilities);
    void answered();

    QDBusConnection bus_;
    IconOf iconOf_;
    std::string ownIcon_;
    QString desktopEntry_;
    uint id_ = 0; // the service's id of the notification shown last
    bool showing_ = false;
    bool onItsWay_ = false;
    std::optional<Notification> waiting_; // asked for while another was on its way
    std::string activationToken_;
    QObject calls_; // parent of the calls on their way: they end with this object
    DbusSignalRelay closed_;
    DbusSignalRelay invoked_;
    DbusSignalRelay token_;
    std::unique_ptr<QDBusServiceWatcher> owner_;
};

} // namespace framewell
