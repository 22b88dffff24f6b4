#pragma once

#include <functional>
#include <memory>
#include <QMenu>
#include <QStringList>

namespace framewell {

// The tray icon's menu as the toolkit draws it, from a list of entries (an empty text is a separator).
// A choice is handed on on the next turn of the event loop, once the menu has closed.
class TrayMenu {
public:
    TrayMenu();

    void setEntries(const QStringList& entries);
    const QStringList& entries() const { return entries_; }
    QMenu* menu() { return menu_.get(); }

    std::function<void(int entry)> onChosen;

private:
    std::unique_ptr<QMenu> menu_;
    QStringList entries_;
};

} // namespace framewell
