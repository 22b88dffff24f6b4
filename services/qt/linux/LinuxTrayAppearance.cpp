/*
 * Works out the tray glyph's colour by asking sources in order and stopping at the first that
 * answers: the XEmbed host, the portal, KDE's palette, then the GTK theme. Each call of
 * glyphColour() reads them anew and stores nothing. The constructor routes changes from the host
 * and the portal to onChanged, on which a caller can ask again.
 */
#include "LinuxTrayAppearance.h"

#include "GtkThemeWord.h"

#include <QGuiApplication>
#include <QPalette>

namespace framewell {

namespace {

bool kdeSession() {
    // Whole entries of the colon-separated list are compared, so "foo:kde" matches and "kde-like"
    // does not.
    const QStringList desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':');
    return desktops.contains(QStringLiteral("KDE"), Qt::CaseInsensitive);
}

} // namespace

LinuxTrayAppearance::LinuxTrayAppearance(GlyphForPanel glyphForPanel, const TrayIcon& icon)
    : glyphForPanel_(std::move(glyphForPanel)), icon_(icon), xembed_(XEmbedTrayHost::attach()) {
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
    // An icon with no host yet also takes this path, so the colour can be right before it docks.
    if (xembed_ && icon_.host() != TrayIcon::Host::statusNotifier) {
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
        // The preference stands in for a panel colour: dark is handed on as a black panel, light
        // as a white one.
        return glyphForPanel_(QColor(Qt::black));
    case PortalColourScheme::Preference::light:
        return glyphForPanel_(QColor(Qt::white));
    case PortalColourScheme::Preference::none:
        break;
    }
    if (kdeSession()) {
        return glyphForPanel_(QGuiApplication::palette().color(QPalette::Window));
    }
    if (GtkThemeWord::statesDark()) {
        return glyphForPanel_(QColor(Qt::black));
    }
    return std::nullopt;
}

} // namespace framewell
