#include "FreedesktopNotifications.h"

#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

namespace framewell {

namespace {

const char* const service = "org.freedesktop.Notifications";
const char* const path = "/org/freedesktop/Notifications";
constexpr int answerWithinMs = 5000;

} // namespace

FreedesktopNotifications::FreedesktopNotifications(QString desktopEntry)
    : desktopEntry_(std::move(desktopEntry)) {
}

FreedesktopNotifications::~FreedesktopNotifications() = default;

void FreedesktopNotifications::show(const Notice& notice, std::function<void(bool shown)> shown) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    auto tell = [shown](bool value) {
        if (shown) {
            shown(value);
        }
    };
    if (!bus.isConnected()) {
        tell(false);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, service, "Notify");
    const QVariantMap hints{
        {QStringLiteral("desktop-entry"), desktopEntry_},
        {QStringLiteral("transient"), true},
        {QStringLiteral("urgency"), QVariant::fromValue(static_cast<uchar>(0))},
    };
    call << QStringLiteral("Framewell") << *lastId_ << notice.icon << notice.summary << notice.body
         << QStringList() << hints << static_cast<qint32>(notice.showForMs);
    // Asynchronous: a service that is slow to start (activated by the bus) never holds the tray's menu.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, answerWithinMs));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [watcher, lastId = lastId_, tell](QDBusPendingCallWatcher*) {
                         QDBusPendingReply<uint> reply = *watcher;
                         if (reply.isValid()) {
                             *lastId = reply.value();
                         }
                         tell(reply.isValid());
                         watcher->deleteLater();
                     });
}

} // namespace framewell
