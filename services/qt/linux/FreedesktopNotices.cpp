#include "FreedesktopNotices.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QObject>
#include <QTimer>

namespace framewell {

// The service's signals, received through the toolkit's meta-object slots.
class FreedesktopNotices::Signals : public QObject {
    Q_OBJECT

public:
    explicit Signals(FreedesktopNotices& owner) : owner_(owner) {}

public Q_SLOTS:
    void actionInvoked(uint id, const QString& key) {
        bool number = false;
        const int action = key == QLatin1String("default") ? 0 : key.toInt(&number);
        if (number || key == QLatin1String("default")) {
            auto token = owner_.tokens_.find(id);
            Outcome chosen{.kind = Outcome::Kind::chosen, .action = action};
            if (token != owner_.tokens_.end()) {
                chosen.activationToken = token->second;
            }
            owner_.end(id, chosen);
        }
    }
    void notificationClosed(uint id, uint) { owner_.end(id, {.kind = Outcome::Kind::closed}); }
    // Sent before ActionInvoked by servers of the freedesktop notifications protocol 1.2 and later.
    void activationToken(uint id, const QString& token) {
        if (owner_.shown_.contains(id)) {
            owner_.tokens_[id] = token.toStdString();
        }
    }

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

FreedesktopNotices::FreedesktopNotices(QDBusConnection bus, IconOf iconOf, QString ownIcon)
    : bus_(std::move(bus)), iconOf_(std::move(iconOf)),
      ownIcon_(ownIcon.isEmpty() ? QStringLiteral(FRAMEWELL_APP_ID) : std::move(ownIcon)),
      signals_(std::make_unique<Signals>(*this)) {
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
    const std::pair<const char*, const char*> slots[] = {
        {"ActionInvoked", SLOT(actionInvoked(uint, QString))},
        {"NotificationClosed", SLOT(notificationClosed(uint, uint))},
        {"ActivationToken", SLOT(activationToken(uint, QString))},
    };
    for (const auto& [name, slot] : slots) {
        if (on) {
            bus_.connect(service, path, interfaceName, name, signals_.get(), slot);
        } else {
            bus_.disconnect(service, path, interfaceName, name, signals_.get(), slot);
        }
    }
}

void FreedesktopNotices::show(const QString& title, const QString& body, const QStringList& actions,
                              std::function<void(Outcome)> ended, const Manner& manner) {
    if (!bus_.isConnected()) {
        later(signals_.get(), std::move(ended), {.kind = Outcome::Kind::notShown});
        return;
    }
    Notice notice{
        .title = title, .body = body, .actions = actions, .ended = std::move(ended), .manner = manner};
    if (manner.replacing && sending_ > 0) {
        // Its place is known once the one on its way has its id. One that waited for it in vain, replaced
        // before it was sent, is not shown.
        if (waiting_) {
            later(signals_.get(), std::move(waiting_->ended), {.kind = Outcome::Kind::notShown});
        }
        waiting_ = std::move(notice);
        return;
    }
    ask(std::move(notice));
}

void FreedesktopNotices::ask(Notice notice) {
    ++sending_;
    listen(true); // before the notice can be answered
    // A service that is not there (nor activatable) answers the first call with an error.
    QDBusMessage ask = QDBusMessage::createMethodCall(service, path, interfaceName, "GetCapabilities");
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(ask), signals_.get());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, signals_.get(),
                     [this, watcher, notice = std::move(notice)]() mutable {
                         watcher->deleteLater();
                         QDBusPendingReply<QStringList> reply = *watcher;
                         if (reply.isError() || (notice.manner.needsButtons &&
                                                 !reply.value().contains(QStringLiteral("actions")))) {
                             sent();
                             notice.ended({.kind = Outcome::Kind::notShown});
                             return;
                         }
                         notify(std::move(notice), reply.value());
                     });
}

void FreedesktopNotices::notify(Notice notice, const QStringList& capabilities) {
    QStringList keyed;
    if (capabilities.contains(QStringLiteral("actions"))) {
        for (int i = 0; i < notice.actions.size(); ++i) {
            const bool click = i == 0 && notice.manner.firstActionOnClick;
            keyed << (click ? QStringLiteral("default") : QString::number(i)) << notice.actions[i];
        }
    }
    const QString body =
        capabilities.contains(QStringLiteral("body-markup")) ? notice.body.toHtmlEscaped() : notice.body;
    QString icon = notice.manner.appId && iconOf_ ? iconOf_(*notice.manner.appId) : QString();
    if (icon.isEmpty()) {
        icon = ownIcon_;
    }
    uint replaces = 0;
    if (auto replaced = shown_.find(lastId_); notice.manner.replacing && replaced != shown_.end()) {
        // The new one takes the id and the place of the one replaced, which went.
        replaces = lastId_;
        later(signals_.get(), std::move(replaced->second), {.kind = Outcome::Kind::closed});
        shown_.erase(replaced);
        tokens_.erase(lastId_);
    }
    QVariantMap hints{{QStringLiteral("desktop-entry"), QStringLiteral(FRAMEWELL_APP_ID)},
                      {QStringLiteral("urgency"), QVariant::fromValue<uchar>(1)}};
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interfaceName, "Notify");
    call << QStringLiteral("Framewell") << replaces << icon << notice.title << body << keyed << hints
         << int(notice.manner.expires ? -1 : 0);
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), signals_.get());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, signals_.get(),
                     [this, watcher, ended = std::move(notice.ended)]() mutable {
                         watcher->deleteLater();
                         QDBusPendingReply<uint> reply = *watcher;
                         if (reply.isError()) {
                             sent();
                             ended({.kind = Outcome::Kind::notShown});
                             return;
                         }
                         lastId_ = reply.value();
                         shown_[lastId_] = std::move(ended);
                         sent();
                     });
}

// One notice fewer on its way: a replacing one that waited for it goes now; the signals are heard only
// while one of ours is on its way or up.
void FreedesktopNotices::sent() {
    --sending_;
    if (std::optional<Notice> next = std::exchange(waiting_, std::nullopt)) {
        ask(std::move(*next));
        return;
    }
    listen(sending_ > 0 || !shown_.empty());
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
    tokens_.erase(id);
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
