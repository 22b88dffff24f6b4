/*
 * Shows one notification at a time over D-Bus, each in two asynchronous rounds: show() asks for
 * the capabilities, send() builds the Notify call from them, and answered() closes the round and
 * starts a notification that waited. id_ and showing_ carry the state between rounds: signals
 * count only when they name id_, and showing_ decides whether the next Notify replaces or adds.
 * The reply handlers and the owner watcher's handler run in the context of calls_, so none runs
 * after it is gone.
 */
#include "FreedesktopNotifications.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace framewell {

namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString interface = QStringLiteral("org.freedesktop.Notifications");

// The first argument of a signal, an id, when the signal has `count` arguments of the expected kinds.
std::optional<uint> idOf(const QDBusMessage& message, qsizetype count) {
    const QVariantList args = message.arguments();
    // The size is tested first, so args[0] is read only when the list holds the two arguments each
    // caller asks for. The type must be exactly uint; a signed number is refused, not converted.
    if (args.size() != count || args[0].metaType() != QMetaType::fromType<uint>()) {
        return std::nullopt;
    }
    return args[0].toUInt();
}

// The second argument of a two-argument signal when it is a string: the key of ActionInvoked or
// the token of ActivationToken.
std::optional<QString> textOf(const QDBusMessage& message) {
    const QVariantList args = message.arguments();
    if (args.size() != 2 || args[1].metaType() != QMetaType::fromType<QString>()) {
        return std::nullopt;
    }
    return args[1].toString();
}

} // namespace

FreedesktopNotifications::FreedesktopNotifications(QDBusConnection bus, IconOf iconOf, std::string ownIcon,
                                                   QString desktopEntry)
    : bus_(std::move(bus)), iconOf_(std::move(iconOf)), ownIcon_(std::move(ownIcon)),
      desktopEntry_(std::move(desktopEntry)), closed_([this](const QDBusMessage& message) {
          // id_ is 0 before the first answered Notify and after the service changes owner, so the
          // test for 0 keeps a signal that carries id 0 from matching then. A malformed signal
          // gives nullopt, which equals no id.
          if (idOf(message, 2) == id_ && id_ != 0) {
              showing_ = false;
          }
      }),
      invoked_([this](const QDBusMessage& message) {
          const std::optional<QString> key = textOf(message);
          if (idOf(message, 2) != id_ || id_ == 0 || !key) {
              return;
          }
          LaunchContext context;
          // Taking the token out ties it to one action: a second action with no new token before
          // it gets an empty one.
          context.activationToken = std::exchange(activationToken_, {});
          if (onAction) {
              onAction(key->toStdString(), context);
          }
      }),
      token_([this](const QDBusMessage& message) {
          const std::optional<QString> token = textOf(message);
          if (idOf(message, 2) == id_ && id_ != 0 && token) {
              activationToken_ = token->toStdString();
          }
      }) {
    if (!bus_.isConnected()) {
        return;
    }
    closed_.listen(bus_, service, path, interface, QStringLiteral("NotificationClosed"));
    invoked_.listen(bus_, service, path, interface, QStringLiteral("ActionInvoked"));
    token_.listen(bus_, service, path, interface, QStringLiteral("ActivationToken"));
    // A service that restarts knows none of our notifications: the next one is a new one.
    owner_ = std::make_unique<QDBusServiceWatcher>(service, bus_, QDBusServiceWatcher::WatchForOwnerChange);
    QObject::connect(owner_.get(), &QDBusServiceWatcher::serviceOwnerChanged, &calls_,
                     [this](const QString&, const QString&, const QString&) {
                         id_ = 0;
                         showing_ = false;
                     });
}

FreedesktopNotifications::~FreedesktopNotifications() = default;

void FreedesktopNotifications::show(const Notification& notification) {
    if (!bus_.isConnected()) {
        return;
    }
    if (onItsWay_) {
        // Only the latest request waits: with A on its way, B and then C leave just C here, and B
        // is never sent.
        waiting_ = notification;
        return;
    }
    // Stays set through both calls. Each path from here must end in answered(), or every later
    // show() would only wait.
    onItsWay_ = true;
    QDBusMessage ask =
        QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("GetCapabilities"));
    auto* call = new QDBusPendingCallWatcher(bus_.asyncCall(ask, answerWithinMs), &calls_);
    // The notification is captured by value, because the caller's reference may be gone when the
    // reply arrives.
    QObject::connect(call, &QDBusPendingCallWatcher::finished, &calls_, [this, call, notification] {
        // The watcher is still emitting its own signal here, so its deletion is left to the event
        // loop.
        call->deleteLater();
        const QDBusPendingReply<QStringList> reply = *call;
        if (reply.isError()) {
            // No service, or one that does not answer: nothing shows.
            showing_ = false;
            answered();
            return;
        }
        send(notification, reply.value());
    });
}

void FreedesktopNotifications::send(const Notification& notification, const QStringList& capabilities) {
    QString body = QString::fromStdString(notification.body);
    if (capabilities.contains(QStringLiteral("body-markup"))) {
        // Without this, a service that reads markup would take a "<" or "&" in plain text as the
        // start of a tag or entity.
        body = body.toHtmlEscaped();
    }
    QStringList actions;
    if (capabilities.contains(QStringLiteral("actions"))) {
        for (const Action& action : notification.actions) {
            // Notify takes one flat list, key before label: two actions make four strings.
            actions << QString::fromStdString(action.key) << QString::fromStdString(action.label);
        }
    }
    std::string icon = notification.appId && iconOf_ ? iconOf_(*notification.appId) : std::string();
    if (icon.empty()) {
        icon = ownIcon_;
    }
    const QVariantMap hints{
        {QStringLiteral("desktop-entry"), desktopEntry_},
        {QStringLiteral("urgency"), QVariant::fromValue(uchar(1))},
    };
    QDBusMessage notify = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Notify"));
    // showing_ is read now rather than in show(), so a notification closed while the capabilities
    // were asked for is not replaced. An id of 0 asks for a new one, and the final -1 leaves the
    // time limit to the service.
    notify << QStringLiteral("Framewell") << (showing_ ? id_ : 0u) << QString::fromStdString(icon)
           << QString::fromStdString(notification.summary) << body << actions << hints << -1;
    auto* call = new QDBusPendingCallWatcher(bus_.asyncCall(notify, answerWithinMs), &calls_);
    QObject::connect(call, &QDBusPendingCallWatcher::finished, &calls_, [this, call] {
        call->deleteLater();
        const QDBusPendingReply<uint> reply = *call;
        showing_ = !reply.isError();
        if (showing_) {
            id_ = reply.value();
            // A token kept for the earlier notification must not go out with an action of this
            // one.
            activationToken_.clear();
        }
        answered();
    });
}

void FreedesktopNotifications::answered() {
    // Cleared before show(), which would otherwise put the notification straight back into
    // waiting_.
    onItsWay_ = false;
    if (std::optional<Notification> next = std::exchange(waiting_, std::nullopt)) {
        show(*next);
    }
}

} // namespace framewell
