#pragma once

#include <functional>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>

namespace framewell {

// Hands each message of one D-Bus signal to a function. QtDBus delivers a signal only to a slot of a
// QObject, with the arguments the slot names: this is that slot, taking the whole message. Main thread.
class DbusSignalRelay final : public QObject {
    Q_OBJECT

public:
    explicit DbusSignalRelay(std::function<void(const QDBusMessage&)> receive)
        : receive_(std::move(receive)) {}

    // Subscribes to the signal `name` of `interface` at `path`, as sent by whoever owns `service` now (a
    // message from any other sender is not delivered). False when the bus refused the subscription.
    bool listen(QDBusConnection bus, const QString& service, const QString& path, const QString& interface,
                const QString& name) {
        return bus.connect(service, path, interface, name, this, SLOT(deliver(QDBusMessage)));
    }

public Q_SLOTS:
    void deliver(const QDBusMessage& message) { receive_(message); }

private:
    std::function<void(const QDBusMessage&)> receive_;
};

} // namespace framewell
