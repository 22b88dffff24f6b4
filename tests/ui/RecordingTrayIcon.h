#pragma once

#include "services/tray/TrayIcon.h"

namespace framewell::testing {

// A tray icon that a host shows (the offscreen platform has no tray), recording what the item asks of it;
// or, with `hostNow` none, one that waits for a tray that never comes.
class RecordingTrayIcon final : public TrayIcon {
public:
    explicit RecordingTrayIcon(Host hostNow = Host::statusNotifier) : host_(hostNow) {}

    void setIcon(const QIcon& icon) override { icon_ = icon; }
    const QIcon& icon() const override { return icon_; }
    void setToolTip(const QString& text) override { toolTip_ = text; }
    const QString& toolTip() const override { return toolTip_; }
    void setMenu(const QList<MenuEntry>& entries) override { menu = entries; }
    void setShown(bool shown) override { shown_ = shown; }
    bool isShown() const override { return shown_; }
    std::optional<QRect> geometry() const override { return host_ == Host::none ? std::nullopt : where; }
    Host host() const override { return host_; }

    QList<MenuEntry> menu;
    std::optional<QRect> where = QRect(900, 0, 22, 22); // none: a host that tells nothing of it

private:
    Host host_;
    QIcon icon_;
    QString toolTip_;
    bool shown_ = false;
};

} // namespace framewell::testing
