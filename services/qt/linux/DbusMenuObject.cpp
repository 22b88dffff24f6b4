/*
 * Keeps the list of menu entries and answers a host's dbusmenu calls from it. setEntries replaces
 * the list, raises the revision and signals the change, after which hosts ask for the layout
 * again. handleMessage lets DbusCallCheck match the call first, then reads the arguments by index
 * and builds the reply with propertiesOf. Clicks, single or grouped, go through choose, which
 * turns an id into a list index and calls onChosen later. Ids are positions plus one, so they hold
 * for the current list and not across a change of it.
 */
#include "DbusMenuObject.h"

#include "DbusCallCheck.h"
#include "StatusNotifierTypes.h"

#include <QDBusMessage>
#include <QDBusMetaType>
#include <QTimer>

namespace framewell {

namespace {

constexpr std::string_view menuInterface = "com.canonical.dbusmenu";

// What introspecting clients are told. Its argument types have to agree with the signatures in the
// table below, against which calls are checked, and with the types the replies carry.
const char* const introspection = R"xml(<interface name="com.canonical.dbusmenu">
  <property name="Version" type="u" access="read"/>
  <property name="TextDirection" type="s" access="read"/>
  <property name="Status" type="s" access="read"/>
  <property name="IconThemePath" type="as" access="read"/>
  <method name="GetLayout"><arg type="i" direction="in"/><arg type="i" direction="in"/><arg type="as" direction="in"/><arg type="u" direction="out"/><arg type="(ia{sv}av)" direction="out"/></method>
  <method name="GetGroupProperties"><arg type="ai" direction="in"/><arg type="as" direction="in"/><arg type="a(ia{sv})" direction="out"/></method>
  <method name="GetProperty"><arg type="i" direction="in"/><arg type="s" direction="in"/><arg type="v" direction="out"/></method>
  <method name="Event"><arg type="i" direction="in"/><arg type="s" direction="in"/><arg type="v" direction="in"/><arg type="u" direction="in"/></method>
  <method name="EventGroup"><arg type="a(isvu)" direction="in"/><arg type="ai" direction="out"/></method>
  <method name="AboutToShow"><arg type="i" direction="in"/><arg type="b" direction="out"/></method>
  <method name="AboutToShowGroup"><arg type="ai" direction="in"/><arg type="ai" direction="out"/><arg type="ai" direction="out"/></method>
  <signal name="ItemsPropertiesUpdated"><arg type="a(ia{sv})"/><arg type="a(ias)"/></signal>
  <signal name="LayoutUpdated"><arg type="u"/><arg type="i"/></signal>
  <signal name="ItemActivationRequested"><arg type="i"/><arg type="u"/></signal>
</interface>
)xml";

// What the menu takes, and the types of the arguments of each.
constexpr DbusCallCheck::Method methods[] = {
    {menuInterface, "GetLayout", "iias"},
    {menuInterface, "GetGroupProperties", "aias"},
    {menuInterface, "GetProperty", "is"},
    {menuInterface, "Event", "isvu"},
    {menuInterface, "EventGroup", "a(isvu)"},
    {menuInterface, "AboutToShow", "i"},
    {menuInterface, "AboutToShowGroup", "ai"},
    {DbusCallCheck::propertiesInterface, "Get", "ss"},
    {DbusCallCheck::propertiesInterface, "GetAll", "s"},
    {DbusCallCheck::propertiesInterface, "Set", "ssv"},
};

} // namespace

DbusMenuObject::DbusMenuObject(QDBusConnection bus) : bus_(std::move(bus)) {
    // QtDBus can put custom structures into a message only after their types are registered, so
    // this precedes the first reply.
    registerStatusNotifierTypes();
}

void DbusMenuObject::setEntries(const QList<TrayIcon::MenuEntry>& entries) {
    // An unchanged list keeps its revision and sends no signal, so hosts are not made to read the
    // same layout again.
    if (entries == entries_) {
        return;
    }
    entries_ = entries;
    ++revision_;
    QDBusMessage updated = QDBusMessage::createSignal(path, QStringLiteral("com.canonical.dbusmenu"),
                                                      QStringLiteral("LayoutUpdated"));
    // The second argument is the parent whose layout changed: 0, the root, stands for the whole
    // menu. As revision_ starts at 1, the first change announces 2.
    updated << revision_ << 0;
    bus_.send(updated);
}

QString DbusMenuObject::introspect(const QString&) const {
    return QString::fromLatin1(introspection);
}

// Needs an id from 0 to the number of entries, which callers check beforehand, as at() does not
// accept an index outside the list. Names that the entry has no property for are left out of the
// result without an error.
QVariantMap DbusMenuObject::propertiesOf(int id, const QStringList& names) const {
    QVariantMap all;
    if (id == 0) {
        all.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
    } else if (entries_.at(id - 1).text.isEmpty()) {
        all.insert(QStringLiteral("type"), QStringLiteral("separator"));
    } else {
        // An underscore marks the access key in a dbusmenu label; a literal one is doubled.
        QString label = entries_.at(id - 1).text;
        all.insert(QStringLiteral("label"), label.replace(u'_', QStringLiteral("__")));
        all.insert(QStringLiteral("enabled"), true);
        all.insert(QStringLiteral("visible"), true);
        // Only an entry with a check state gets the toggle properties; their absence tells the
        // host that it is a plain item.
        if (const std::optional<bool> checked = entries_.at(id - 1).checked) {
            all.insert(QStringLiteral("toggle-type"), QStringLiteral("checkmark"));
            all.insert(QStringLiteral("toggle-state"), *checked ? 1 : 0);
        }
    }
    // By the protocol, an empty list of names asks for all properties.
    if (names.isEmpty()) {
        return all;
    }
    QVariantMap asked;
    for (const QString& name : names) {
        if (all.contains(name)) {
            asked.insert(name, all.value(name));
        }
    }
    return asked;
}

QVariantMap DbusMenuObject::menuProperties() const {
    // The value types matter as much as the values: 3u goes out as the u that the introspection
    // data declares for Version, where a plain 3 would go out as i.
    return {{QStringLiteral("Version"), 3u},
            {QStringLiteral("TextDirection"), QStringLiteral("ltr")},
            {QStringLiteral("Status"), QStringLiteral("normal")},
            {QStringLiteral("IconThemePath"), QStringList()}};
}

void DbusMenuObject::choose(int id, const QString& event) {
    // Ids are checked here as well, because Event passes on whatever the host sent. The root,
    // separators and events other than a click are dropped silently.
    if (event != QLatin1String("clicked") || id < 1 || id > entries_.size() ||
        entries_.at(id - 1).text.isEmpty()) {
        return;
    }
    // Id 3 becomes index 2, with separators counted. With this object as the context, a pending
    // call is dropped if the object is destroyed first.
    QTimer::singleShot(0, this, [this, index = id - 1] {
        if (onChosen) {
            onChosen(index);
        }
    });
}

bool DbusMenuObject::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
    if (message.interface() == QLatin1String(DbusCallCheck::introspectableInterface)) {
        // False leaves the message to QtDBus, which answers it with the help of introspect().
        // True, as returned everywhere below, means that a reply has been sent here.
        return false;
    }
    const DbusCallCheck::Method* method = DbusCallCheck::accepted(message, connection, methods);
    if (!method) {
        return true;
    }
    const std::string_view member = method->name;
    const QVariantList args = message.arguments();
    // Id 0, the root, counts as known, so a menu of N entries has N + 1 valid ids.
    auto known = [this](int id) { return id >= 0 && id <= entries_.size(); };
    auto reply = [&](const QVariantList& values) { connection.send(message.createReply(values)); };
    auto fail = [&](QDBusError::ErrorType type, const QString& why) {
        connection.send(message.createErrorReply(type, why));
    };

    if (method->interface == DbusCallCheck::propertiesInterface) {
        DbusCallCheck::answerReadOnlyProperties(message, connection, menuProperties());
        return true;
    }
    if (member == "GetLayout") {
        int parent = args[0].toInt();
        if (!known(parent)) {
            fail(QDBusError::InvalidArgs, QStringLiteral("no such entry"));
            return true;
        }
        const QStringList names = qdbus_cast<QStringList>(args[2]);
        DbusMenuNode node{parent, propertiesOf(parent, names), {}};
        // args[1] is the recursion depth: 0 asks for the parent alone, -1 for all levels. In a
        // flat menu, any value but 0 gives the same children. An entry as the parent has none.
        if (parent == 0 && args[1].toInt() != 0) {
            for (int id = 1; id <= entries_.size(); ++id) {
                // Each child is wrapped in a variant, since the layout type (ia{sv}av) holds its
                // children as an array of variants.
                node.children.append(QVariant::fromValue(DbusMenuNode{id, propertiesOf(id, names), {}}));
            }
        }
        reply({revision_, QVariant::fromValue(node)});
    } else if (member == "GetGroupProperties") {
        QList<int> ids = qdbus_cast<QList<int>>(args[0]);
        // An empty list of ids asks for every item, the root included: two entries give 0, 1 and
        // 2.
        if (ids.isEmpty()) {
            for (int id = 0; id <= entries_.size(); ++id) {
                ids.append(id);
            }
        }
        const QStringList names = qdbus_cast<QStringList>(args[1]);
        DbusMenuPropertiesList list;
        for (int id : ids) {
            // Unknown ids are skipped, so the host still gets the properties of the others.
            if (known(id)) {
                list.append({id, propertiesOf(id, names)});
            }
        }
        reply({QVariant::fromValue(list)});
    } else if (member == "GetProperty") {
        int id = args[0].toInt();
        // An unknown id yields an empty map and so ends in the same error as an unknown property.
        QVariantMap properties = known(id) ? propertiesOf(id, {}) : QVariantMap();
        if (!properties.contains(args[1].toString())) {
            fail(QDBusError::InvalidArgs, QStringLiteral("no such property"));
        } else {
            reply({QVariant::fromValue(QDBusVariant(properties.value(args[1].toString())))});
        }
    } else if (member == "Event") {
        // The host gets its empty reply even when choose ignores the event.
        choose(args[0].toInt(), args[1].toString());
        reply({});
    } else if (member == "EventGroup") {
        QList<int> errors;
        const QDBusArgument events = args[0].value<QDBusArgument>();
        events.beginArray();
        while (!events.atEnd()) {
            int id = 0;
            QString event;
            QDBusVariant data;
            uint timestamp = 0;
            events.beginStructure();
            // All four fields are read, though two go unused: extraction is sequential, and the
            // structure has to be used up before the next one. The signature check has already
            // ensured that these types match.
            events >> id >> event >> data >> timestamp;
            events.endStructure();
            // An event for the root is no error, as 0 is known; choose then ignores it. Only ids
            // outside the menu are reported back.
            if (known(id)) {
                choose(id, event);
            } else {
                errors.append(id);
            }
        }
        events.endArray();
        reply({QVariant::fromValue(errors)});
    } else if (member == "AboutToShow") {
        // False says that the menu needs no update before it opens: setEntries has already
        // announced changes by LayoutUpdated.
        reply({false});
    } else { // AboutToShowGroup
        // The reply consists of two integer arrays, so both are sent, even though they are empty.
        reply({QVariant::fromValue(QList<int>()), QVariant::fromValue(QList<int>())});
    }
    return true;
}

} // namespace framewell
