/*
 * Converts icons to the pixel layout hosts read and teaches QtDBus to write and read the protocol
 * structures. Each pair of stream operators must handle the fields in the same order, as that
 * order is the D-Bus signature. The operators come into use through registerStatusNotifierTypes,
 * which has to run before such a value is sent.
 */
#include "StatusNotifierTypes.h"

#include <QDBusMetaType>
#include <QImage>
#include <QtEndian>

namespace framewell {

// An icon that lists no sizes gives an empty list.
SniPixmaps sniPixmapsOf(const QIcon& icon) {
    SniPixmaps pixmaps;
    for (const QSize& size : icon.availableSizes()) {
        QImage image = icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
        // Dimensions come from the image, since pixmap() may return another size than the one
        // asked for.
        SniPixmap pixmap{image.width(), image.height(), QByteArray()};
        // Four bytes a pixel: 32 by 32 takes 4096. The cast widens the product before it can
        // overflow an int.
        pixmap.argb.resize(static_cast<qsizetype>(image.width()) * image.height() * 4);
        auto* out = reinterpret_cast<quint32*>(pixmap.argb.data());
        for (int y = 0; y < image.height(); ++y) {
            // Rows are fetched one at a time and written without gaps. Pixel 0xFF112233 goes out
            // as the bytes FF 11 22 33 on any machine.
            const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                *out++ = qToBigEndian<quint32>(line[x]);
            }
        }
        pixmaps.append(std::move(pixmap));
    }
    return pixmaps;
}

void registerStatusNotifierTypes() {
    // The initializer of a local static runs once, so later calls do nothing.
    static const bool registered = [] {
        qDBusRegisterMetaType<SniPixmap>();
        qDBusRegisterMetaType<SniPixmaps>();
        qDBusRegisterMetaType<SniToolTip>();
        qDBusRegisterMetaType<DbusMenuNode>();
        qDBusRegisterMetaType<DbusMenuProperties>();
        qDBusRegisterMetaType<DbusMenuPropertiesList>();
        return true;
    }();
    (void)registered;
}

QDBusArgument& operator<<(QDBusArgument& out, const SniPixmap& pixmap) {
    out.beginStructure();
    out << pixmap.width << pixmap.height << pixmap.argb;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, SniPixmap& pixmap) {
    in.beginStructure();
    in >> pixmap.width >> pixmap.height >> pixmap.argb;
    in.endStructure();
    return in;
}

QDBusArgument& operator<<(QDBusArgument& out, const SniToolTip& tip) {
    out.beginStructure();
    out << tip.iconName << tip.pixmaps << tip.title << tip.text;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, SniToolTip& tip) {
    in.beginStructure();
    in >> tip.iconName >> tip.pixmaps >> tip.title >> tip.text;
    in.endStructure();
    return in;
}

QDBusArgument& operator<<(QDBusArgument& out, const DbusMenuNode& node) {
    out.beginStructure();
    out << node.id << node.properties;
    // Children go out as variants (`av`) because a D-Bus signature cannot refer to itself; this is
    // how a node can hold nodes.
    out.beginArray(QMetaType::fromType<QDBusVariant>());
    for (const QVariant& child : node.children) {
        out << QDBusVariant(child);
    }
    out.endArray();
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, DbusMenuNode& node) {
    in.beginStructure();
    in >> node.id >> node.properties;
    // Without this, reading into a node already in use would append to its old children.
    node.children.clear();
    in.beginArray();
    while (!in.atEnd()) {
        QDBusVariant child;
        in >> child;
        // The child is kept in its variant and not turned into a DbusMenuNode here.
        node.children.append(child.variant());
    }
    in.endArray();
    in.endStructure();
    return in;
}

QDBusArgument& operator<<(QDBusArgument& out, const DbusMenuProperties& entry) {
    out.beginStructure();
    out << entry.id << entry.properties;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, DbusMenuProperties& entry) {
    in.beginStructure();
    in >> entry.id >> entry.properties;
    in.endStructure();
    return in;
}

} // namespace framewell
