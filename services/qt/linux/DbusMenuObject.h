#pragma once

#include "services/tray/TrayIcon.h"

#include <functional>
#include <QDBusConnection>
#include <QDBusVirtualObject>

namespace framewell {

// The tray icon's menu exported as com.canonical.dbusmenu, which StatusNotifier hosts read to draw the
// menu themselves. A flat menu: the root (id 0) holds one entry per text, ids 1 to N in order; an empty
// text is a separator, an entry with a check state a checkmark item. A host's "clicked" event is handed on,
// by index, on a later turn of the event loop, once the host's call has been answered.
class DbusMenuObject final : public QDBusVirtualObject {
public:
    static constexpr const char* path = "/MenuBar";

    explicit DbusMenuObject(QDBusConnection bus);

    void setEntries(const QList<TrayIcon::MenuEntry>& entries);
    std::function<void(int entry)> onChosen;

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    QVariantMap propertiesOf(int id, const QStringList& names) const;
    QVariantMap menuProperties() const;
    void choose(int id, const QString& event);

    QDBusConnection bus_;
    QList<TrayIcon::MenuEntry> entries_;
    uint revision_ = 1;
};

} // namespace framewell
