/*
 * Keeps one tray icon visible through either of two backends, the StatusNotifier item or the
 * toolkit's icon. The setters store each value and pass it to the backends that exist; follow()
 * picks the one to show, on setShown() and on each host change.
 */
#include "LinuxTrayIcon.h"

namespace framewell {

LinuxTrayIcon::LinuxTrayIcon(QString title) : item_(title, QStringLiteral("framewell")) {
    // The forwarders read this object's callbacks when an event comes, so these may be set or
    // replaced after construction.
    item_.onActivated = [this](const Activation& activation) {
        if (onActivated) {
            onActivated(activation);
        }
    };
    item_.onMenuEntry = [this](int entry) {
        if (onMenuEntry) {
            onMenuEntry(entry);
        }
    };
    item_.onHostChanged = [this] {
        // Switches backends first, so that a listener asking host() or geometry() gets the new
        // state.
        follow();
        if (onHostChanged) {
            onHostChanged();
        }
    };
    follow();
}

ToolkitTrayIcon& LinuxTrayIcon::toolkit() {
    if (!toolkit_) {
        toolkit_ = std::make_unique<ToolkitTrayIcon>();
        toolkit_->onActivated = [this](const Activation& activation) {
            if (onActivated) {
                onActivated(activation);
            }
        };
        toolkit_->onMenuEntry = [this](int entry) {
            if (onMenuEntry) {
                onMenuEntry(entry);
            }
        };
        // An icon made late catches up with the values set before it existed.
        toolkit_->setIcon(icon_);
        toolkit_->setToolTip(toolTip_);
        toolkit_->setMenu(menu_);
    }
    return *toolkit_;
}

void LinuxTrayIcon::follow() {
    if (onStatusNotifier()) {
        // Tests the pointer instead of calling toolkit(), which would create the icon just to hide
        // it.
        if (toolkit_) {
            toolkit_->setShown(false);
        }
        item_.setShown(shown_);
    } else {
        item_.setShown(false);
        toolkit().setShown(shown_);
    }
}

void LinuxTrayIcon::setIcon(const QIcon& icon) {
    icon_ = icon;
    item_.setIcon(icon);
    if (toolkit_) {
        toolkit_->setIcon(icon);
    }
}

void LinuxTrayIcon::setToolTip(const QString& text) {
    toolTip_ = text;
    item_.setToolTip(text);
    if (toolkit_) {
        toolkit_->setToolTip(text);
    }
}

void LinuxTrayIcon::setMenu(const QList<MenuEntry>& entries) {
    menu_ = entries;
    item_.setMenu(entries);
    if (toolkit_) {
        toolkit_->setMenu(entries);
    }
}

void LinuxTrayIcon::setShown(bool shown) {
    shown_ = shown;
    follow();
}

std::optional<QRect> LinuxTrayIcon::geometry() const {
    // Only the toolkit's icon can report a position; on a StatusNotifier host the answer is
    // nothing.
    return !onStatusNotifier() && toolkit_ ? toolkit_->geometry() : std::nullopt;
}

TrayIcon::Host LinuxTrayIcon::host() const {
    if (onStatusNotifier()) {
        return Host::statusNotifier;
    }
    return toolkit_ ? toolkit_->host() : Host::none;
}

} // namespace framewell
