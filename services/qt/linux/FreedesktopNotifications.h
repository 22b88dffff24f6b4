#pragma once

#include "services/tray/Notifications.h"

#include <cstdint>
#include <memory>

namespace framewell {

// Notifications by the desktop's notification service on the session bus (org.freedesktop.Notifications:
// GNOME Shell, KDE Plasma, xfce4-notifyd, mako, dunst...). Each message is transient (not kept in the
// service's history) and of low urgency, named by the application's desktop entry `desktopEntry`, and
// replaces the last one this object sent. No session bus, no service on it, or a call it refuses or
// leaves unanswered within a few seconds: the message is not shown, and `shown` is told so.
class FreedesktopNotifications final : public Notifications {
public:
    explicit FreedesktopNotifications(QString desktopEntry);
    ~FreedesktopNotifications() override;

    void show(const Notice& notice, std::function<void(bool shown)> shown = {}) override;

private:
    QString desktopEntry_;
    // The id the service gave the last message: the one the next replaces. Shared with the replies that
    // are still on their way, which may outlive this object.
    std::shared_ptr<std::uint32_t> lastId_ = std::make_shared<std::uint32_t>(0);
};

} // namespace framewell
