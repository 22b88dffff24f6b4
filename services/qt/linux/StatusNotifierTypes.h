#pragma once

#include <QByteArray>
#include <QDBusArgument>
#include <QIcon>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace framewell {

// The D-Bus structures of the StatusNotifierItem and dbusmenu protocols, with their marshalling.

// One picture of IconPixmap, a(iiay): width, height, and ARGB32 pixels in network byte order.
struct SniPixmap {
    int width = 0;
    int height = 0;
    QByteArray argb;
};
using SniPixmaps = QList<SniPixmap>;

// ToolTip, (sa(iiay)ss): an icon name, pictures, a title and a text.
struct SniToolTip {
    QString iconName;
    SniPixmaps pixmaps;
    QString title;
    QString text;
};

// One node of a dbusmenu layout, (ia{sv}av): an id, its properties, its children (each a variant holding
// a node).
struct DbusMenuNode {
    int id = 0;
    QVariantMap properties;
    QVariantList children;
};

// a(ia{sv}): the properties of several entries, as GetGroupProperties answers.
struct DbusMenuProperties {
    int id = 0;
    QVariantMap properties;
};
using DbusMenuPropertiesList = QList<DbusMenuProperties>;

// Every size in `icon`, unpremultiplied and in network byte order, as hosts read IconPixmap.
SniPixmaps sniPixmapsOf(const QIcon& icon);

// Registers the types with QtDBus; idempotent.
void registerStatusNotifierTypes();

QDBusArgument& operator<<(QDBusArgument& out, const SniPixmap& pixmap);
const QDBusArgument& operator>>(const QDBusArgument& in, SniPixmap& pixmap);
QDBusArgument& operator<<(QDBusArgument& out, const SniToolTip& tip);
const QDBusArgument& operator>>(const QDBusArgument& in, SniToolTip& tip);
QDBusArgument& operator<<(QDBusArgument& out, const DbusMenuNode& node);
const QDBusArgument& operator>>(const QDBusArgument& in, DbusMenuNode& node);
QDBusArgument& operator<<(QDBusArgument& out, const DbusMenuProperties& entry);
const QDBusArgument& operator>>(const QDBusArgument& in, DbusMenuProperties& entry);

} // namespace framewell

Q_DECLARE_METATYPE(framewell::SniPixmap)
Q_DECLARE_METATYPE(framewell::SniToolTip)
Q_DECLARE_METATYPE(framewell::DbusMenuNode)
Q_DECLARE_METATYPE(framewell::DbusMenuProperties)
