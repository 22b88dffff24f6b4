#pragma once

#include "services/tray/TrayIcon.h"
#include "TrayMenu.h"

#include <QSystemTrayIcon>

namespace framewell {

// The toolkit's tray icon (QSystemTrayIcon): the XEmbed tray on X11, the menu bar on the Mac. The toolkit
// opens the menu on a context click itself, and docks the icon whenever a host appears.
class ToolkitTrayIcon final : public TrayIcon {
public:
    ToolkitTrayIcon();

    void setIcon(const QIcon& icon) override;
    const QIcon& icon() const override { return icon_; }
    void setToolTip(const QString& text) override;
    const QString& toolTip() const override { return toolTip_; }
    void setMenu(const QList<MenuEntry>& entries) override;
    void setShown(bool shown) override;
    bool isShown() const override { return tray_.isVisible(); }
    std::optional<QRect> geometry() const override;
    Host host() const override;

    // For a caller that needs the menu the toolkit pops up (a host that asks for it at a point).
    TrayMenu& menu() { return menu_; }

private:
    QSystemTrayIcon tray_;
    TrayMenu menu_;
    QIcon icon_;
    QString toolTip_;
};

} // namespace framewell
