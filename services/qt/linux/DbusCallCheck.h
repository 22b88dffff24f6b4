#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>
#include <span>
#include <string_view>

namespace framewell {

// The calls an object exported on the session bus takes, checked before any of its arguments is read:
// every client of the bus may send any member with arguments of any type, and reading an argument as a
// type it is not (a QDBusArgument taken apart as a structure it does not hold) ends the process. Main
// thread, as the objects' handleMessage.
class DbusCallCheck {
public:
    struct Method {
        std::string_view interface;
        std::string_view name;
        std::string_view signature; // the D-Bus types of the arguments it takes, in order
    };

    // The one of `methods` that `message` calls with the arguments it takes. Otherwise nothing, and the
    // message has been answered with the error it deserves: org.freedesktop.DBus.Error.UnknownInterface
    // for an interface none of `methods` belongs to, UnknownMethod for a member that none of them is,
    // InvalidArgs for arguments of other types than the method's. A call without an interface is matched
    // by its member alone. Calls to org.freedesktop.DBus.Introspectable are the toolkit's, which answers
    // them when handleMessage declines them: look for those before.
    static const Method* accepted(const QDBusMessage& message, const QDBusConnection& connection,
                                  std::span<const Method> methods);

    // Answers `message`, an accepted call of org.freedesktop.DBus.Properties, from `all`, every property of
    // the object, none of them writable.
    static void answerReadOnlyProperties(const QDBusMessage& message, const QDBusConnection& connection,
                                         const QVariantMap& all);

    static constexpr std::string_view propertiesInterface = "org.freedesktop.DBus.Properties";
    static constexpr std::string_view introspectableInterface = "org.freedesktop.DBus.Introspectable";
};

} // namespace framewell
