#pragma once

#include "services/qt/ToolkitTrayIcon.h"
#include "services/tray/TrayIcon.h"
#include "StatusNotifierItem.h"

#include <memory>

namespace framewell {

// The Linux desktop's tray icon: a StatusNotifierItem of our own while a StatusNotifier host is
// registered (KDE, xfce4-panel, waybar, GNOME's extension), else the toolkit's XEmbed icon, and back
// whenever the desktop changes its mind. The toolkit's icon is made only while no StatusNotifier host is
// there: the toolkit picks its own D-Bus path once, as its first icon is made, and would then show a
// second item of its own beside ours.
class LinuxTrayIcon final : public TrayIcon {
public:
    explicit LinuxTrayIcon(QString title);

    void setIcon(const QIcon& icon) override;
    const QIcon& icon() const override { return icon_; }
    void setToolTip(const QString& text) override;
    const QString& toolTip() const override { return toolTip_; }
    void setMenu(const QList<MenuEntry>& entries) override;
    void setShown(bool shown) override;
    bool isShown() const override { return shown_; }
    std::optional<QRect> geometry() const override;
    Host host() const override;

private:
    bool onStatusNotifier() const { return item_.hostPresent(); }
    void follow();
    ToolkitTrayIcon& toolkit();

    StatusNotifierItem item_;
    std::unique_ptr<ToolkitTrayIcon> toolkit_;
    QIcon icon_;
    QString toolTip_;
    QList<MenuEntry> menu_;
    bool shown_ = false;
};

} // namespace framewell
