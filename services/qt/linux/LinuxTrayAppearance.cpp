#include "LinuxTrayAppearance.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QPalette>

namespace framewell {

namespace {

// The same question Qt asks before it picks the StatusNotifierItem tray over the XEmbed one.
bool statusNotifierHostRegistered() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return false;
    }
    QDBusMessage get = QDBusMessage::createMethodCall(
        "org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher", "org.freedesktop.DBus.Properties", "Get");
    get << QStringLiteral("org.kde.StatusNotifierWatcher")
        << QStringLiteral("IsStatusNotifierHostRegistered");
    QDBusMessage reply = bus.call(get, QDBus::Block, 300);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return false;
    }
    return reply.arguments().first().value<QDBusVariant>().variant().toBool();
}

bool kdeSession() {
    const QStringList desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':');
    return desktops.contains(QStringLiteral("KDE"), Qt::CaseInsensitive);
}

} // namespace

LinuxTrayAppearance::LinuxTrayAppearance(GlyphForPanel glyphForPanel)
    : glyphForPanel_(std::move(glyphForPanel)),
      statusNotifierHost_(statusNotifierHostRegistered()),
      xembed_(statusNotifierHost_ ? nullptr : XEmbedTrayHost::attach()) {
    auto changed = [this] {
        if (onChanged) {
            onChanged();
        }
    };
    if (xembed_) {
        xembed_->onChanged = changed;
    }
    scheme_.onChanged = changed;
}

std::optional<QColor> LinuxTrayAppearance::glyphColour() {
    if (xembed_) {
        if (auto look = xembed_->look()) {
            if (look->settling) {
                // Unseen until the new host's strip shows its colour: never a glyph that vanishes in it.
                return QColor(Qt::transparent);
            }
            if (look->foreground) {
                return look->foreground;
            }
            if (look->strip) {
                return glyphForPanel_(*look->strip);
            }
        }
    }
    return fromColourScheme();
}

std::optional<QColor> LinuxTrayAppearance::fromColourScheme() const {
    switch (scheme_.preference()) {
    case PortalColourScheme::Preference::dark:
        return glyphForPanel_(QColor(Qt::black));
    case PortalColourScheme::Preference::light:
        return glyphForPanel_(QColor(Qt::white));
    case PortalColourScheme::Preference::none:
        break;
    }
    if (kdeSession()) {
        return glyphForPanel_(QGuiApplication::palette().color(QPalette::Window));
    }
    return std::nullopt;
}

} // namespace framewell
