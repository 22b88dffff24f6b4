/*
 * Serves a tray icon on the session bus and keeps it registered with the StatusNotifier watcher.
 * The setters store state and signal the change, and hosts read it back through handleMessage and
 * properties(). Whether a host is present is asked in the constructor and again in followWatcher,
 * which both a change of watcher and the announcement of a host lead to. Registration needs the
 * item shown and a host present, and whichever comes second starts it. Clicks pass from
 * handleMessage through activate to the popup menu or onActivated, on a later turn of the event
 * loop.
 */
#include "StatusNotifierItem.h"

#include "DbusCallCheck.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>

namespace framewell {

namespace {

constexpr std::string_view itemInterface = "org.kde.StatusNotifierItem";
const QString watcherPath = QStringLiteral("/StatusNotifierWatcher");
// Bounds how long a silent watcher can block the main thread. The asynchronous registration blocks
// nothing and gets ten times as long, 3000 ms.
constexpr int answerWithinMs = 300;

// Kept by hand in step with properties() and the methods table: a virtual object has no slots or
// properties from which QtDBus could generate this.
const char* const introspection = R"xml(<interface name="org.kde.StatusNotifierItem">
  <property name="Category" type="s" access="read"/>
  <property name="Id" type="s" access="read"/>
  <property name="Title" type="s" access="read"/>
  <property name="Status" type="s" access="read"/>
  <property name="WindowId" type="i" access="read"/>
  <property name="IconName" type="s" access="read"/>
  <property name="IconPixmap" type="a(iiay)" access="read"/>
  <property name="OverlayIconName" type="s" access="read"/>
  <property name="OverlayIconPixmap" type="a(iiay)" access="read"/>
  <property name="AttentionIconName" type="s" access="read"/>
  <property name="AttentionIconPixmap" type="a(iiay)" access="read"/>
  <property name="AttentionMovieName" type="s" access="read"/>
  <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
  <property name="ItemIsMenu" type="b" access="read"/>
  <property name="Menu" type="o" access="read"/>
  <property name="IconThemePath" type="s" access="read"/>
  <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
  <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
  <method name="SecondaryActivate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
  <method name="Scroll"><arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/></method>
  <signal name="NewTitle"/>
  <signal name="NewIcon"/>
  <signal name="NewAttentionIcon"/>
  <signal name="NewOverlayIcon"/>
  <signal name="NewToolTip"/>
  <signal name="NewStatus"><arg name="status" type="s"/></signal>
</interface>
)xml";

// The same question the toolkit asks before it shows an icon over D-Bus.
bool hostRegistered(const QDBusConnection& bus) {
    QDBusMessage get = QDBusMessage::createMethodCall(StatusNotifierItem::watcherService, watcherPath,
                                                      "org.freedesktop.DBus.Properties", "Get");
    get << QString::fromLatin1(StatusNotifierItem::watcherService)
        << QStringLiteral("IsStatusNotifierHostRegistered");
    QDBusMessage reply = bus.call(get, QDBus::Block, answerWithinMs);
    // No watcher, a timeout and an error answer all arrive as something other than a reply
    // message, and count as no host.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return false;
    }
    return reply.arguments().first().value<QDBusVariant>().variant().toBool();
}

// What the item takes, and the types of the arguments of each.
constexpr DbusCallCheck::Method methods[] = {
    {itemInterface, "Activate", "ii"},
    {itemInterface, "ContextMenu", "ii"},
    {itemInterface, "SecondaryActivate", "ii"},
    {itemInterface, "Scroll", "is"},
    {DbusCallCheck::propertiesInterface, "Get", "ss"},
    {DbusCallCheck::propertiesInterface, "GetAll", "s"},
    {DbusCallCheck::propertiesInterface, "Set", "ssv"},
};

} // namespace

// Process 4242 gets the service name org.kde.StatusNotifierItem-4242-1. The name is only composed
// here; registerWithWatcher claims it.
StatusNotifierItem::StatusNotifierItem(QString title, QString id)
    : bus_(QDBusConnection::sessionBus()), title_(std::move(title)), id_(std::move(id)),
      service_(QStringLiteral("org.kde.StatusNotifierItem-%1-1").arg(QCoreApplication::applicationPid())) {
    // QtDBus has to know these types before it can marshal the properties that hold them.
    registerStatusNotifierTypes();
    // onMenuEntry is looked up when an entry is chosen, so it may be assigned after construction.
    popupMenu_.onChosen = [this](int entry) {
        if (onMenuEntry) {
            onMenuEntry(entry);
        }
    };
    // Without a bus, menu_ and watcher_ stay null and onBus_ stays false, which the other methods
    // test before they use the bus.
    if (!bus_.isConnected()) {
        return;
    }
    menu_ = std::make_unique<DbusMenuObject>(bus_);
    menu_->onChosen = [this](int entry) {
        if (onMenuEntry) {
            onMenuEntry(entry);
        }
    };
    onBus_ = bus_.registerVirtualObject(path, this, QDBusConnection::SingleNode) &&
             bus_.registerVirtualObject(DbusMenuObject::path, menu_.get(), QDBusConnection::SingleNode);
    if (!onBus_) {
        return;
    }
    // Owner changes cover a watcher that appears, leaves or is replaced. The names passed along
    // are ignored, since followWatcher asks the bus afresh in each case.
    watcher_ =
        std::make_unique<QDBusServiceWatcher>(watcherService, bus_, QDBusServiceWatcher::WatchForOwnerChange);
    QObject::connect(watcher_.get(), &QDBusServiceWatcher::serviceOwnerChanged,
                     [this](const QString&, const QString&, const QString&) { followWatcher(); });
    // A watcher may come up before its host does; the host's registration is announced.
    hostRegistered_.setSingleShot(true);
    // With no delay the timer fires on the next turn of the event loop, so several announcements
    // in one turn lead to a single query.
    hostRegistered_.setInterval(0);
    QObject::connect(&hostRegistered_, &QTimer::timeout, [this] { followWatcher(); });
    // A D-Bus signal is connected to a slot by name, and this class declares none, so the timer's
    // start() receives it.
    bus_.connect(watcherService, watcherPath, watcherService, "StatusNotifierHostRegistered",
                 &hostRegistered_, SLOT(start()));
    // Asked after subscribing, so that a host registering in between is still noticed through the
    // signal.
    hostPresent_ = hostRegistered(bus_);
}

StatusNotifierItem::~StatusNotifierItem() {
    if (onBus_) {
        // The name goes first, so that the item is gone for watchers before its objects stop
        // answering. Both objects are withdrawn while menu_ still exists.
        bus_.unregisterService(service_);
        bus_.unregisterObject(path);
        bus_.unregisterObject(DbusMenuObject::path);
    }
}

void StatusNotifierItem::followWatcher() {
    bool present = hostRegistered(bus_);
    // Whatever it was before, a watcher that answers now may be a new one that knows no items.
    registered_ = false;
    hostPresent_ = present;
    if (present && shown_) {
        registerWithWatcher();
    }
    // A registration begun above is still waiting for its answer, so registered() is false during
    // this callback.
    if (onHostChanged) {
        onHostChanged();
    }
}

void StatusNotifierItem::registerWithWatcher() {
    if (!bus_.interface()->isServiceRegistered(service_).value() && !bus_.registerService(service_)) {
        return; // taken: tried again when the watcher next changes
    }
    // Sent only once the name is held, because the name is all the watcher gets to find the item
    // by.
    QDBusMessage call = QDBusMessage::createMethodCall(watcherService, watcherPath, watcherService,
                                                       "RegisterStatusNotifierItem");
    call << service_;
    // The timer is parent and context of the pending call. As the last member declared it is
    // destroyed first, which ends the call's callback before the state it uses goes away.
    auto* pending = new QDBusPendingCallWatcher(bus_.asyncCall(call, answerWithinMs * 10), &hostRegistered_);
    QObject::connect(pending, &QDBusPendingCallWatcher::finished, &hostRegistered_, [this, pending] {
        // shown_ is read when the answer arrives, so an item hidden during the wait is not marked
        // registered by a late success.
        registered_ = !pending->isError() && shown_;
        pending->deleteLater();
    });
}

void StatusNotifierItem::setShown(bool shown) {
    if (shown == shown_) {
        return;
    }
    // Recorded even without a host, so that followWatcher can register the item when one appears.
    shown_ = shown;
    if (!onBus_) {
        return;
    }
    if (shown) {
        if (hostPresent_) {
            registerWithWatcher();
        }
    } else {
        // Both objects stay exported, so showing the item again takes only the name and a new
        // registration.
        bus_.unregisterService(service_);
        registered_ = false;
    }
}

void StatusNotifierItem::setIcon(const QIcon& icon) {
    // Stored before the signal goes out, because NewIcon carries no picture: hosts answer it by
    // reading IconPixmap again.
    pixmaps_ = sniPixmapsOf(icon);
    emitSignal("NewIcon");
}

void StatusNotifierItem::setToolTip(const QString& text) {
    toolTip_ = text;
    emitSignal("NewToolTip");
}

void StatusNotifierItem::setMenu(const QList<TrayIcon::MenuEntry>& entries) {
    // Both menus get the same entries, as the host decides which is used: it draws the exported
    // one itself or asks for this one through ContextMenu.
    popupMenu_.setEntries(entries);
    if (menu_) {
        menu_->setEntries(entries);
    }
}

void StatusNotifierItem::emitSignal(const char* name, const QVariantList& arguments) {
    if (!onBus_) {
        return;
    }
    QDBusMessage signal = QDBusMessage::createSignal(
        path, QString::fromLatin1(itemInterface.data(), itemInterface.size()), QString::fromLatin1(name));
    signal.setArguments(arguments);
    bus_.send(signal);
}

// A tooltip of "Photos\n3 waiting\n1 failed" is sent with the title "Photos" and the text "3
// waiting\n1 failed"; one without a line break has an empty text.
QVariantMap StatusNotifierItem::properties() const {
    // An empty list still marshals with the type the introspection promises, a(iiay).
    const SniPixmaps none;
    return {
        {QStringLiteral("Category"), QStringLiteral("ApplicationStatus")},
        {QStringLiteral("Id"), id_},
        {QStringLiteral("Title"), title_},
        {QStringLiteral("Status"), QStringLiteral("Active")},
        {QStringLiteral("WindowId"), 0},
        {QStringLiteral("IconName"), QString()},
        {QStringLiteral("IconPixmap"), QVariant::fromValue(pixmaps_)},
        {QStringLiteral("OverlayIconName"), QString()},
        {QStringLiteral("OverlayIconPixmap"), QVariant::fromValue(none)},
        {QStringLiteral("AttentionIconName"), QString()},
        {QStringLiteral("AttentionIconPixmap"), QVariant::fromValue(none)},
        {QStringLiteral("AttentionMovieName"), QString()},
        // The first line is the tooltip's title, the lines under it its text, which hosts set smaller.
        {QStringLiteral("ToolTip"),
         QVariant::fromValue(
             SniToolTip{QString(), none, toolTip_.section(u'\n', 0, 0), toolTip_.section(u'\n', 1)})},
        {QStringLiteral("ItemIsMenu"), false},
        {QStringLiteral("Menu"), QVariant::fromValue(QDBusObjectPath(DbusMenuObject::path))},
        {QStringLiteral("IconThemePath"), QString()},
    };
}

QString StatusNotifierItem::introspect(const QString&) const {
    return QString::fromLatin1(introspection);
}

void StatusNotifierItem::activate(TrayIcon::Click click, int x, int y) {
    // Hosts that do not know where the click was send 0, 0.
    std::optional<QPoint> at = x == 0 && y == 0 ? std::nullopt : std::optional<QPoint>(QPoint(x, y));
    // Deferred so that handleMessage returns to QtDBus before a menu opens or a callback runs. The
    // timer as context drops the click if the item is destroyed first.
    QTimer::singleShot(0, &hostRegistered_, [this, click, at] {
        // With no entries to show, a context click falls through to onActivated like the other
        // clicks.
        if (click == TrayIcon::Click::context && !popupMenu_.entries().isEmpty()) {
            popupMenu_.menu()->popup(at.value_or(QCursor::pos()));
            return;
        }
        if (onActivated) {
            onActivated({click, at});
        }
    });
}

bool StatusNotifierItem::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
    if (message.interface() == QLatin1String(DbusCallCheck::introspectableInterface)) {
        // False hands the message back to QtDBus, which answers with the text from introspect().
        return false;
    }
    const DbusCallCheck::Method* method = DbusCallCheck::accepted(message, connection, methods);
    if (!method) {
        // True tells QtDBus that the message is dealt with, so it adds no answer of its own.
        return true;
    }
    const std::string_view member = method->name;
    const QVariantList args = message.arguments();
    if (method->interface == DbusCallCheck::propertiesInterface) {
        DbusCallCheck::answerReadOnlyProperties(message, connection, properties());
        return true;
    }
    // Answered before acting, so the host does not wait on what the click sets off.
    connection.send(message.createReply());
    if (member == "Activate") {
        // Indexing the arguments relies on the call having matched its "ii" entry in methods.
        activate(TrayIcon::Click::primary, args[0].toInt(), args[1].toInt());
    } else if (member == "ContextMenu") {
        activate(TrayIcon::Click::context, args[0].toInt(), args[1].toInt());
    } else if (member == "SecondaryActivate") {
        activate(TrayIcon::Click::middle, args[0].toInt(), args[1].toInt());
    }
    return true; // Scroll changes nothing
}

} // namespace framewell
