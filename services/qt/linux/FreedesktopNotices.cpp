#include "FreedesktopNotices.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QObject>
#include <QTimer>

namespace framewell {

// The service's two signals, received through the toolkit's meta-object slots.
class FreedesktopNotices::Signals : public QObject {
    Q_OBJECT

public:
    explicit Signals(FreedesktopNotices& owner) : owner_(owner) {}

public Q_SLOTS:
    void actionInvoked(uint id, const QString& key) {
        bool number = false;
        const int action = key.toInt(&number);
        if (number) {
            owner_.end(id, {.kind = Outcome::Kind::chosen, .action = action});
        }
    }
    void notificationClosed(uint id, uint) { owner_.end(id, {.kind = Outcome::Kind::closed}); }

private:
    FreedesktopNotices& owner_;
};

namespace {

const char* const interfaceName = FreedesktopNotices::service;

// On a later turn, unless `context` has gone by then.
void later(QObject* context, std::function<void(DesktopNotices::Outcome)> ended,
           DesktopNotices::Outcome outcome) {
    QTimer::singleShot(0, context, [ended = std::move(ended), outcome] { ended(outcome); });
}

} // namespace

FreedesktopNotices::FreedesktopNotices(QDBusConnection bus)
    : bus_(std::move(bus)), signals_(std::make_unique<Signals>(*this)) {
}

FreedesktopNotices::~FreedesktopNotices() {
    for (const auto& [id, ended] : shown_) {
        QDBusMessage close =
            QDBusMessage::createMethodCall(service, path, interfaceName, "CloseNotification");
        close << id;
        bus_.send(close);
    }
    listen(false);
}

// The service's signals tell of every program's notices: they are listened to only while one of ours is
// up, so that the others wake nothing here.
void FreedesktopNotices::listen(bool on) {
    if (on == listening_) {
        return;
    }
    listening_ = on;
    if (on) {
        bus_.connect(service, path, interfaceName, "ActionInvoked", signals_.get(),
                     SLOT(actionInvoked(uint, QString)));
        bus_.connect(service, path, interfaceName, "NotificationClosed", signals_.get(),
                     SLOT(notificationClosed(uint, uint)));
    } else {
        bus_.disconnect(service, path, interfaceName, "ActionInvoked", signals_.get(),
                        SLOT(actionInvoked(uint, QString)));
        bus_.disconnect(service, path, interfaceName, "NotificationClosed", signals_.get(),
                        SLOT(notificationClosed(uint, uint)));
    }
}

void FreedesktopNotices::show(const QString& title, const QString& body, const QStringList& actions,
                              std::function<void(Outcome)> ended) {
    if (!bus_.isConnected()) {
        later(signals_.get(), std::move(ended), {.kind = Outcome::Kind::notShown});
        return;
    }
    // A service that is not there (nor activatable) answers the first call with an error.
    QDBusMessage ask = QDBusMessage::createMethodCall(service, path, interfaceName, "GetCapabilities");
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(ask), signals_.get());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, signals_.get(),
                     [this, watcher, title, body, actions, ended = std::move(ended)]() mutable {
                         watcher->deleteLater();
                         QDBusPendingReply<QStringList> reply = *watcher;
                         if (reply.isError() || !reply.value().contains(QStringLiteral("actions"))) {
                             ended({.kind = Outcome::Kind::notShown});
                             return;
                         }
                         notify(title, body, actions, std::move(ended));
                     });
}

void FreedesktopNotices::notify(const QString& title, const QString& body, const QStringList& actions,
                                std::function<void(Outcome)> ended) {
    QStringList keyed;
    for (int i = 0; i < actions.size(); ++i) {
        keyed << QString::number(i) << actions[i];
    }
    const QString entry = QStringLiteral(FRAMEWELL_APP_ID);
    QVariantMap hints{{QStringLiteral("desktop-entry"), entry},
                      {QStringLiteral("urgency"), QVariant::fromValue<uchar>(1)}};
    listen(true); // before the notice can be answered
    ++sending_;
    QDBusMessage notice = QDBusMessage::createMethodCall(service, path, interfaceName, "Notify");
    notice << QStringLiteral("Framewell") << uint(0) << entry << title << body << keyed << hints << int(0);
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(notice), signals_.get());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, signals_.get(),
                     [this, watcher, ended = std::move(ended)]() mutable {
                         watcher->deleteLater();
                         --sending_;
                         QDBusPendingReply<uint> reply = *watcher;
                         if (reply.isError()) {
                             listen(sending_ > 0 || !shown_.empty());
                             ended({.kind = Outcome::Kind::notShown});
                             return;
                         }
                         shown_[reply.value()] = std::move(ended);
                     });
}

void FreedesktopNotices::flash(const QString& title, const QString& body, const QString& icon, int showForMs,
                               std::function<void(bool shown)> shown) {
    if (!bus_.isConnected()) {
        QTimer::singleShot(0, signals_.get(), [shown = std::move(shown)] { shown(false); });
        return;
    }
    const QVariantMap hints{{QStringLiteral("desktop-entry"), QStringLiteral(FRAMEWELL_APP_ID)},
                            {QStringLiteral("transient"), true},
                            {QStringLiteral("urgency"), QVariant::fromValue<uchar>(0)}};
    QDBusMessage notice = QDBusMessage::createMethodCall(service, path, interfaceName, "Notify");
    notice << QStringLiteral("Framewell") << lastFlash_ << icon << title << body << QStringList() << hints
           << showForMs;
    // A service that is not there (nor activatable) answers with an error.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(notice), signals_.get());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, signals_.get(),
                     [this, watcher, shown = std::move(shown)] {
                         watcher->deleteLater();
                         QDBusPendingReply<uint> reply = *watcher;
                         if (reply.isValid()) {
                             lastFlash_ = reply.value();
                         }
                         shown(reply.isValid());
                     });
}

void FreedesktopNotices::end(uint id, Outcome outcome) {
    auto it = shown_.find(id);
    if (it == shown_.end()) {
        return; // another program's notice, or one already answered
    }
    std::function<void(Outcome)> ended = std::move(it->second);
    shown_.erase(it);
    listen(sending_ > 0 || !shown_.empty());
    if (outcome.kind == Outcome::Kind::chosen) {
        // Some services keep a notice up after a button was pressed.
        QDBusMessage close =
            QDBusMessage::createMethodCall(service, path, interfaceName, "CloseNotification");
        close << id;
        bus_.send(close);
    }
    ended(outcome);
}

} // namespace framewell

#include "FreedesktopNotices.moc"
