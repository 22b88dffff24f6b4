/*
 * Acts as a StatusNotifier host over its own D-Bus connection, so that a test can see and do what
 * a desktop panel would. A client comes from connect() and is then pointed at an item by
 * pickItem(), which stores the service and path that the later property, menu and click calls are
 * sent to. Lists and structures in replies are read field by field in the order they were sent. An
 * error reply or a timeout gives an empty value or false.
 */
#include "StatusNotifierClient.h"

#include <algorithm>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QtEndian>

namespace framewell::testing {

namespace {

const QString watcher = QStringLiteral("org.kde.StatusNotifierWatcher");
// Bounds the calls sent with bus_.call(); those made through bus_.interface() do not use it.
constexpr int timeoutMs = 3000;

// QtDBus needs an application object, and a test program may have none. The arguments are static
// because QCoreApplication refers to them for its whole life.
QCoreApplication& application() {
    static int argc = 1;
    static char name[] = "framewell-e2e";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    return app ? *app : *QCoreApplication::instance();
}

QVariant unwrapped(QVariant value) {
    // Properties.Get returns its value inside a D-Bus variant, which can itself hold another, so
    // this peels until a plain value is left.
    while (value.metaType() == QMetaType::fromType<QDBusVariant>()) {
        value = value.value<QDBusVariant>().variant();
    }
    return value;
}

} // namespace

std::unique_ptr<StatusNotifierClient> StatusNotifierClient::connect(const std::string& address) {
    application();
    static int connections = 0;
    // Qt returns the existing connection when a name is used again, so the counter keeps two
    // clients of one bus apart.
    QString name = QStringLiteral("framewell-e2e-%1").arg(++connections);
    QDBusConnection bus = QDBusConnection::connectToBus(QString::fromStdString(address), name);
    if (!bus.isConnected()) {
        QDBusConnection::disconnectFromBus(name);
        return nullptr;
    }
    return std::unique_ptr<StatusNotifierClient>(new StatusNotifierClient(bus, name));
}

StatusNotifierClient::~StatusNotifierClient() {
    QDBusConnection::disconnectFromBus(name_);
}

bool StatusNotifierClient::nameHasOwner(const QString& name) const {
    return bus_.interface() && bus_.interface()->isServiceRegistered(name).value();
}

bool StatusNotifierClient::connectedFrom(unsigned pid) const {
    if (!bus_.interface()) {
        return false;
    }
    // The bus lists well-known names beside unique ones such as ":1.7". Each connection has one
    // unique name, so asking those alone is enough.
    const QStringList names = bus_.interface()->registeredServiceNames().value();
    return std::any_of(names.begin(), names.end(), [&](const QString& name) {
        return name.startsWith(':') && bus_.interface()->servicePid(name).value() == pid;
    });
}

QStringList StatusNotifierClient::registeredItems() const {
    QDBusMessage get = QDBusMessage::createMethodCall(watcher, "/StatusNotifierWatcher",
                                                      "org.freedesktop.DBus.Properties", "Get");
    get << watcher << QStringLiteral("RegisteredStatusNotifierItems");
    QDBusMessage reply = bus_.call(get, QDBus::Block, timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return {};
    }
    return unwrapped(reply.arguments().first()).toStringList();
}

bool StatusNotifierClient::pickItem(const QStringList& except) {
    for (const QString& item : registeredItems()) {
        // The text is cut at its first slash: ":1.7/Item" gives service ":1.7" and path "/Item",
        // while a bare service gets the default path. When nothing fits, the earlier choice stays.
        int slash = item.indexOf(u'/');
        QString service = slash < 0 ? item : item.left(slash);
        if (!except.contains(service)) {
            service_ = service;
            path_ = slash < 0 ? QStringLiteral("/StatusNotifierItem") : item.mid(slash);
            return true;
        }
    }
    return false;
}

QVariant StatusNotifierClient::property(const QString& name) const {
    QDBusMessage get =
        QDBusMessage::createMethodCall(service_, path_, "org.freedesktop.DBus.Properties", "Get");
    get << QStringLiteral("org.kde.StatusNotifierItem") << name;
    QDBusMessage reply = bus_.call(get, QDBus::Block, timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return {};
    }
    return unwrapped(reply.arguments().first());
}

std::vector<QImage> StatusNotifierClient::iconPixmaps() const {
    std::vector<QImage> images;
    QVariant value = property(QStringLiteral("IconPixmap"));
    if (!value.canConvert<QDBusArgument>()) {
        return images;
    }
    // Const matters: on a const QDBusArgument, beginArray() and beginStructure() are the overloads
    // that read, not those that write.
    const QDBusArgument list = value.value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        int width = 0, height = 0;
        QByteArray bytes;
        list.beginStructure();
        list >> width >> height >> bytes;
        list.endStructure();
        // The structure is already read to its end, so skipping a bad picture leaves the reader at
        // the next one. A 22 by 22 picture must have 1936 bytes.
        if (width <= 0 || height <= 0 || bytes.size() != static_cast<qsizetype>(width) * height * 4) {
            continue;
        }
        QImage image(width, height, QImage::Format_ARGB32);
        const auto* in = reinterpret_cast<const quint32*>(bytes.constData());
        for (int y = 0; y < height; ++y) {
            auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
            for (int x = 0; x < width; ++x) {
                // Pixels arrive as the bytes A, R, G, B: FF 20 40 60 becomes 0xFF204060 whatever
                // the machine's byte order.
                line[x] = qFromBigEndian(*in++);
            }
        }
        images.push_back(image);
    }
    list.endArray();
    return images;
}

QString StatusNotifierClient::toolTipTitle() const {
    return toolTip().first;
}

std::pair<QString, QString> StatusNotifierClient::toolTip() const {
    QVariant value = property(QStringLiteral("ToolTip"));
    if (!value.canConvert<QDBusArgument>()) {
        return {};
    }
    const QDBusArgument tip = value.value<QDBusArgument>();
    QString icon, title, text;
    tip.beginStructure();
    tip >> icon;
    // The pictures are not returned but lie between the icon name and the title, so they must be
    // read to reach the texts.
    tip.beginArray();
    while (!tip.atEnd()) {
        int w, h;
        QByteArray b;
        tip.beginStructure();
        tip >> w >> h >> b;
        tip.endStructure();
    }
    tip.endArray();
    tip >> title >> text;
    tip.endStructure();
    return {title, text};
}

std::vector<StatusNotifierClient::MenuEntry> StatusNotifierClient::menu() const {
    std::vector<MenuEntry> entries;
    QString menuPath = property(QStringLiteral("Menu")).value<QDBusObjectPath>().path();
    QDBusMessage get =
        QDBusMessage::createMethodCall(service_, menuPath, "com.canonical.dbusmenu", "GetLayout");
    // Parent 0 is the root, depth -1 asks for all levels and the empty list for all properties.
    // The reply holds a revision number, then the root node.
    get << 0 << -1 << QStringList();
    QDBusMessage reply = bus_.call(get, QDBus::Block, timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 2) {
        return entries;
    }
    const QDBusArgument root = reply.arguments()[1].value<QDBusArgument>();
    int id = 0;
    QVariantMap properties;
    root.beginStructure();
    root >> id >> properties;
    root.beginArray();
    while (!root.atEnd()) {
        QDBusVariant child;
        root >> child;
        const QDBusArgument node = child.variant().value<QDBusArgument>();
        MenuEntry entry{};
        QVariantMap childProperties;
        node.beginStructure();
        node >> entry.id >> childProperties;
        // The node's own children are left unread, so only the top level of the menu is returned.
        node.endStructure();
        // dbusmenu lets a sender leave out properties that have their default value, so a missing
        // type means a standard entry.
        entry.type = childProperties.value(QStringLiteral("type"), QStringLiteral("standard")).toString();
        entry.label = childProperties.value(QStringLiteral("label")).toString();
        if (childProperties.value(QStringLiteral("toggle-type")).toString() == QLatin1String("checkmark")) {
            entry.toggleState = childProperties.value(QStringLiteral("toggle-state")).toInt();
        }
        entries.push_back(entry);
    }
    root.endArray();
    root.endStructure();
    return entries;
}

bool StatusNotifierClient::clickMenu(int id) const {
    QString menuPath = property(QStringLiteral("Menu")).value<QDBusObjectPath>().path();
    QDBusMessage event =
        QDBusMessage::createMethodCall(service_, menuPath, "com.canonical.dbusmenu", "Event");
    // The C++ types make the call's signature: the event data must be a variant, here around an
    // empty string, and the time an unsigned int, hence 0u.
    event << id << QStringLiteral("clicked") << QVariant::fromValue(QDBusVariant(QString())) << 0u;
    return bus_.call(event, QDBus::Block, timeoutMs).type() == QDBusMessage::ReplyMessage;
}

bool StatusNotifierClient::call(const QString& method, int x, int y) const {
    QDBusMessage message =
        QDBusMessage::createMethodCall(service_, path_, "org.kde.StatusNotifierItem", method);
    message << x << y;
    // True says that the item answered, not that a menu or window is on the screen yet.
    return bus_.call(message, QDBus::Block, timeoutMs).type() == QDBusMessage::ReplyMessage;
}

} // namespace framewell::testing
