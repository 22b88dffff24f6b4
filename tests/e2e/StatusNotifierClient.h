#pragma once

#include <memory>
#include <optional>
#include <QDBusConnection>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <utility>
#include <vector>

namespace framewell::testing {

// What a StatusNotifier host asks of an item, asked over a bus of the test's own: the watcher's list,
// the item's properties and pictures, its dbusmenu, and the clicks a host sends. Blocking calls.
class StatusNotifierClient {
public:
    // Nothing when the bus at `address` cannot be reached.
    static std::unique_ptr<StatusNotifierClient> connect(const std::string& address);
    ~StatusNotifierClient();

    bool nameHasOwner(const QString& name) const;
    // Whether process `pid` has a connection to the bus.
    bool connectedFrom(unsigned pid) const;
    // The watcher's RegisteredStatusNotifierItems, each "service/path" or "service".
    QStringList registeredItems() const;
    // Points the client at the first registered item whose service is not one of `except`.
    bool pickItem(const QStringList& except = {});
    const QString& itemService() const { return service_; }

    QVariant property(const QString& name) const;
    // IconPixmap, one image per size sent.
    std::vector<QImage> iconPixmaps() const;
    QString toolTipTitle() const;
    // The tooltip's title and the text under it.
    std::pair<QString, QString> toolTip() const;

    struct MenuEntry {
        int id;
        QString type; // "standard" or "separator"
        QString label;
        int toggleState = -1; // a check box's: 1 ticked, 0 not; -1 for another entry
    };
    std::vector<MenuEntry> menu() const;
    bool clickMenu(int id) const;
    bool call(const QString& method, int x, int y) const;

private:
    explicit StatusNotifierClient(QDBusConnection bus, QString name)
        : bus_(std::move(bus)), name_(std::move(name)) {}
    QDBusConnection bus_;
    QString name_;
    QString service_;
    QString path_ = QStringLiteral("/StatusNotifierItem");
};

} // namespace framewell::testing
