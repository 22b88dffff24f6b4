#pragma once

#include "services/tray/TrayIcon.h"

#include <functional>
#include <memory>
#include <QMenu>

namespace framewell {

// The tray icon's menu as the toolkit draws it, from a list of entries (TrayIcon::MenuEntry). A choice is
// handed on on the next turn of the event loop, once the menu has closed.
class TrayMenu {
public:
    TrayMenu();

    void setEntries(const QList<TrayIcon::MenuEntry>& entries);
    const QList<TrayIcon::MenuEntry>& entries() const { return entries_; }
    QMenu* menu() { return menu_.get(); }

    std::function<void(int entry)> onChosen;

private:
    std::unique_ptr<QMenu> menu_;
    QList<TrayIcon::MenuEntry> entries_;
};

} // namespace framewell
