/*
 * Reads the desktop's colour preference from the settings portal over D-Bus and reports when it
 * may have changed. preference() makes two blocking calls, one to see whether the portal runs and
 * one to read the value, and turns any failure into none. The SettingChanged signal merely starts
 * a timer, whose end calls onChanged; the listener then calls preference() for the new value.
 */
#include "PortalColourScheme.h"

#include <optional>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QVariant>

namespace framewell {

namespace {

const char* const portalService = "org.freedesktop.portal.Desktop";
const char* const portalPath = "/org/freedesktop/portal/desktop";
const char* const settingsInterface = "org.freedesktop.portal.Settings";
// Applies to each call, so preference() can hold its caller for about 600 ms when both are slow.
constexpr int answerWithinMs = 300;

// Read answers a variant that older portals wrap once more; either way an unsigned number inside.
std::optional<uint> unsignedInside(QVariant value) {
    // A number wrapped twice takes two turns to reach. The limit of three keeps odd nesting from
    // looping on, and what is still wrapped then fails the type check below.
    for (int depth = 0; depth < 3 && value.metaType() == QMetaType::fromType<QDBusVariant>(); ++depth) {
        value = value.value<QDBusVariant>().variant();
    }
    if (value.metaType() != QMetaType::fromType<uint>()) {
        return std::nullopt;
    }
    return value.toUInt();
}

} // namespace

PortalColourScheme::PortalColourScheme() {
    settle_.setSingleShot(true);
    // Each start() begins the interval again: signals at 0, 50 and 90 ms give one call at about
    // 190 ms.
    settle_.setInterval(100);
    QObject::connect(&settle_, &QTimer::timeout, [this] {
        if (onChanged) {
            onChanged();
        }
    });
    // The signal starts the settle timer (a receiver that needs no generated meta-object code); its
    // arguments are not needed, as the setting is read again when the timer ends.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        bus.connect(portalService, portalPath, settingsInterface, "SettingChanged", &settle_, SLOT(start()));
    }
}

PortalColourScheme::Preference PortalColourScheme::preference() const {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return Preference::none;
    }
    // The bus itself answers this question. Sending Read straight away could make the bus start a
    // portal that is not running.
    QDBusMessage hasOwner = QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                           "org.freedesktop.DBus", "NameHasOwner");
    hasOwner << QString::fromLatin1(portalService);
    QDBusMessage owned = bus.call(hasOwner, QDBus::Block, answerWithinMs);
    if (owned.type() != QDBusMessage::ReplyMessage || owned.arguments().value(0).toBool() != true) {
        return Preference::none;
    }
    QDBusMessage read = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, "Read");
    read << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme");
    QDBusMessage reply = bus.call(read, QDBus::Block, answerWithinMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return Preference::none;
    }
    // An unreadable value becomes 0 and, like any number other than 1 or 2, ends as none.
    switch (unsignedInside(reply.arguments().first()).value_or(0)) {
    case 1:
        return Preference::dark;
    case 2:
        return Preference::light;
    default:
        return Preference::none;
    }
}

} // namespace framewell
