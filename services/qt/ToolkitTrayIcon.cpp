#include "ToolkitTrayIcon.h"

namespace framewell {

ToolkitTrayIcon::ToolkitTrayIcon() {
    QObject::connect(&tray_, &QSystemTrayIcon::activated, [this](QSystemTrayIcon::ActivationReason reason) {
        if (!onActivated) {
            return;
        }
        switch (reason) {
        // The toolkit tells the second press of a double click as DoubleClick alone, no Trigger (XEmbed
        // counts any two presses on the icon within the double-click time, a closed panel between them):
        // it is a click like the first.
        case QSystemTrayIcon::Trigger:
        case QSystemTrayIcon::DoubleClick:
            onActivated({Click::primary, std::nullopt});
            break;
        case QSystemTrayIcon::MiddleClick:
            onActivated({Click::middle, std::nullopt});
            break;
        case QSystemTrayIcon::Context:
            onActivated({Click::context, std::nullopt});
            break;
        default:
            break;
        }
    });
    menu_.onChosen = [this](int entry) {
        if (onMenuEntry) {
            onMenuEntry(entry);
        }
    };
}

void ToolkitTrayIcon::setIcon(const QIcon& icon) {
    icon_ = icon;
    tray_.setIcon(icon);
}

void ToolkitTrayIcon::setToolTip(const QString& text) {
    toolTip_ = text;
    tray_.setToolTip(text);
}

void ToolkitTrayIcon::setMenu(const QList<MenuEntry>& entries) {
    menu_.setEntries(entries);
    if (tray_.contextMenu() != menu_.menu()) {
        tray_.setContextMenu(entries.isEmpty() ? nullptr : menu_.menu());
    }
}

void ToolkitTrayIcon::setShown(bool shown) {
    if (tray_.isVisible() != shown) {
        tray_.setVisible(shown);
    }
}

std::optional<QRect> ToolkitTrayIcon::geometry() const {
    QRect rect = tray_.geometry();
    return rect.isValid() && !rect.isEmpty() ? std::optional<QRect>(rect) : std::nullopt;
}

TrayIcon::Host ToolkitTrayIcon::host() const {
    return QSystemTrayIcon::isSystemTrayAvailable() ? Host::toolkit : Host::none;
}

} // namespace framewell
