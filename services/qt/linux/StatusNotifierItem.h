#pragma once

#include "DbusMenuObject.h"
#include "services/qt/TrayMenu.h"
#include "services/tray/TrayIcon.h"
#include "StatusNotifierTypes.h"

#include <functional>
#include <memory>
#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QDBusVirtualObject>
#include <QTimer>

namespace framewell {

// The tray icon as a StatusNotifierItem of our own on the session bus (org.kde.StatusNotifierItem at
// /StatusNotifierItem, its menu as dbusmenu at /MenuBar), in place of the toolkit's, which cannot name
// the item, never exports a menu it was not given at start, ignores the point of a click, and looks for
// the watcher once, at start. This one follows the watcher: whenever one appears (a panel that starts
// after the app, or restarts) and a host is registered with it, a shown item registers there again.
// Hiding releases the item's bus name, which every watcher takes as the item going. Main thread.
class StatusNotifierItem final : public QDBusVirtualObject {
public:
    static constexpr const char* path = "/StatusNotifierItem";
    static constexpr const char* watcherService = "org.kde.StatusNotifierWatcher";

    // `title` is what hosts name the item by (its Title, e.g. in a list of hidden items), `id` the name
    // that stays the same across sessions.
    StatusNotifierItem(QString title, QString id);
    ~StatusNotifierItem() override;

    // False without a session bus: the item then never has a host.
    // A watcher runs and has a StatusNotifier host registered with it.
    bool hostPresent() const { return hostPresent_; }
    // The item is registered with the watcher now.
    bool registered() const { return registered_; }
    const QString& serviceName() const { return service_; }

    void setIcon(const QIcon& icon);
    void setToolTip(const QString& text);
    void setMenu(const QList<TrayIcon::MenuEntry>& entries);
    void setShown(bool shown);

    std::function<void(const TrayIcon::Activation&)> onActivated;
    std::function<void(int entry)> onMenuEntry;
    std::function<void()> onHostChanged;

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    void followWatcher();
    void registerWithWatcher();
    void emitSignal(const char* name, const QVariantList& arguments = {});
    QVariantMap properties() const;
    void activate(TrayIcon::Click click, int x, int y);

    QDBusConnection bus_;
    bool onBus_ = false;
    QString title_;
    QString id_;
    QString service_;
    SniPixmaps pixmaps_;
    QString toolTip_;
    bool shown_ = false;
    bool hostPresent_ = false;
    bool registered_ = false;
    std::unique_ptr<DbusMenuObject> menu_;
    TrayMenu popupMenu_; // for hosts that ask for the menu at a point instead of drawing it
    std::unique_ptr<QDBusServiceWatcher> watcher_;
    QTimer hostRegistered_; // started by the watcher's StatusNotifierHostRegistered signal
};

} // namespace framewell
