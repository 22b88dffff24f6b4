/*
 * Matches an incoming bus call against a table of interface, member and signature, and sends the
 * error reply itself when nothing fits. A handler calls accepted first and reads arguments by
 * index only once it has an entry; null means the call has already been answered.
 * answerReadOnlyProperties relies on that check for the number of arguments.
 */
#include "DbusCallCheck.h"

#include <QDBusVariant>

namespace framewell {

namespace {

QString text(std::string_view bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

} // namespace

const DbusCallCheck::Method* DbusCallCheck::accepted(const QDBusMessage& message,
                                                     const QDBusConnection& connection,
                                                     std::span<const Method> methods) {
    const QString interface = message.interface();
    const QString member = message.member();
    // A call without an interface starts out as known, so it can fail only on its member or its
    // signature.
    bool interfaceKnown = interface.isEmpty();
    const Method* called = nullptr;
    for (const Method& method : methods) {
        if (!interface.isEmpty() && interface != text(method.interface)) {
            continue;
        }
        interfaceKnown = true;
        if (member == text(method.name)) {
            // Points into the caller's table, which has to outlive the result. The first match
            // wins when a call names no interface.
            called = &method;
            break;
        }
    }
    auto refuse = [&](QDBusError::ErrorType type, const QString& why) {
        connection.send(message.createErrorReply(type, why));
        return nullptr;
    };
    if (!interfaceKnown) {
        return refuse(QDBusError::UnknownInterface,
                      QStringLiteral("No interface %1 at %2").arg(interface, message.path()));
    }
    if (!called) {
        return refuse(QDBusError::UnknownMethod,
                      QStringLiteral("No method %1 at %2").arg(member, message.path()));
    }
    // The types as the message carries them, before the toolkit has made anything of them.
    if (message.signature() != text(called->signature)) {
        return refuse(QDBusError::InvalidArgs,
                      QStringLiteral("Call to %1 has wrong args (%2, expected %3)")
                          .arg(member, message.signature(), text(called->signature)));
    }
    return called;
}

void DbusCallCheck::answerReadOnlyProperties(const QDBusMessage& message, const QDBusConnection& connection,
                                             const QVariantMap& all) {
    const QVariantList args = message.arguments();
    // GetAll carries one argument, so it is dealt with before the branches that read args[1], the
    // property name in Get and Set.
    if (message.member() == QLatin1String("GetAll")) {
        connection.send(message.createReply(QVariantList{all}));
    } else if (!all.contains(args[1].toString())) {
        connection.send(message.createErrorReply(QDBusError::UnknownProperty, args[1].toString()));
    } else if (message.member() == QLatin1String("Set")) {
        connection.send(message.createErrorReply(QDBusError::PropertyReadOnly, args[1].toString()));
    } else {
        // The reply to Get has the D-Bus type v, hence the QDBusVariant; a bare value would go out
        // as its own type.
        connection.send(message.createReply(
            QVariantList{QVariant::fromValue(QDBusVariant(all.value(args[1].toString())))}));
    }
}

} // namespace framewell
