/*
 * Answers a StatusNotifier host's calls for the menu out of one list of texts, and turns the
 * host's clicks back into indexes of that list. setEntries stores a new list, raises the revision
 * and signals the change. The host's calls then arrive in handleMessage, which picks the answer by
 * interface, member and argument count and fills it from propertiesOf or menuProperties. Clicks,
 * single or grouped, pass through choose, which checks them against the same list and puts off
 * onChosen. An id on the bus is the list index plus one, because 0 is the root.
 */
#include "DbusMenuObject.h"

#include "StatusNotifierTypes.h"

#include <QDBusMessage>
#include <QDBusMetaType>
#include <QTimer>

namespace framewell {

namespace {

const QString menuInterface = QStringLiteral("com.canonical.dbusmenu");

// These signatures and the replies built in handleMessage describe one wire format and have to
// change together: GetLayout's "u" is revision_, and its "(ia{sv}av)" is a DbusMenuNode with id,
// properties and children.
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
<interface name="org.freedesktop.DBus.Properties">
  <method name="Get"><arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="v" direction="out"/></method>
  <method name="GetAll"><arg type="s" direction="in"/><arg type="a{sv}" direction="out"/></method>
</interface>
)xml";

} // namespace

DbusMenuObject::DbusMenuObject(QDBusConnection bus) : bus_(std::move(bus)) {
    // QtDBus can marshal a custom type only once it is registered, so this comes before a call can
    // reach the object.
    registerStatusNotifierTypes();
}

void DbusMenuObject::setEntries(const QStringList& entries) {
    if (entries == entries_) {
        return;
    }
    entries_ = entries;
    // The list and the revision change before the signal goes out, so a host that asks at once
    // gets the new state. The first change sends 2, since the count starts at 1; the 0 after it
    // names the root, so the whole menu is to be read again.
    ++revision_;
    QDBusMessage updated = QDBusMessage::createSignal(path, menuInterface, QStringLiteral("LayoutUpdated"));
    updated << revision_ << 0;
    bus_.send(updated);
}

QString DbusMenuObject::introspect(const QString&) const {
    return QString::fromLatin1(introspection);
}

// The id must lie between 0 and the number of entries, as at() does not allow for others; callers
// check it with known() or loop inside that range.
QVariantMap DbusMenuObject::propertiesOf(int id, const QStringList& names) const {
    QVariantMap all;
    if (id == 0) {
        all.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
    } else if (entries_.at(id - 1).isEmpty()) {
        all.insert(QStringLiteral("type"), QStringLiteral("separator"));
    } else {
        // An underscore marks the access key in a dbusmenu label; a literal one is doubled.
        QString label = entries_.at(id - 1);
        // The replacement works on a copy, so entries_ keeps the text as given: "a_b" goes out as
        // "a__b".
        all.insert(QStringLiteral("label"), label.replace(u'_', QStringLiteral("__")));
        all.insert(QStringLiteral("enabled"), true);
        all.insert(QStringLiteral("visible"), true);
    }
    // No names means all properties. Otherwise a name the entry lacks is left out without an
    // error: "label" asked of a separator gives an empty map.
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
    // The unsigned literal matters: the property is declared "u", and a plain 3 would go out as a
    // signed "i".
    return {{QStringLiteral("Version"), 3u},
            {QStringLiteral("TextDirection"), QStringLiteral("ltr")},
            {QStringLiteral("Status"), QStringLiteral("normal")},
            {QStringLiteral("IconThemePath"), QStringList()}};
}

void DbusMenuObject::choose(int id, const QString& event) {
    // The range test comes before at(), which relies on it. With three entries, id 3 becomes index
    // 2, while ids 0 and 4, separators and other events are dropped silently.
    if (event != QLatin1String("clicked") || id < 1 || id > entries_.size() ||
        entries_.at(id - 1).isEmpty()) {
        return;
    }
    // With this object as the timer's context, a waiting choice is dropped if the object is
    // destroyed first.
    QTimer::singleShot(0, this, [this, index = id - 1] {
        if (onChosen) {
            onChosen(index);
        }
    });
}

// True means that a reply was sent, even an error; false leaves it to QtDBus to refuse the call.
bool DbusMenuObject::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
    const QString member = message.member();
    const QVariantList args = message.arguments();
    auto known = [this](int id) { return id >= 0 && id <= entries_.size(); };
    auto reply = [&](const QVariantList& values) { connection.send(message.createReply(values)); };
    auto fail = [&](const QString& why) {
        connection.send(message.createErrorReply(QDBusError::InvalidArgs, why));
    };

    if (message.interface() == QLatin1String("org.freedesktop.DBus.Properties")) {
        if (member == QLatin1String("Get") && args.size() == 2) {
            QVariantMap all = menuProperties();
            if (!all.contains(args[1].toString())) {
                connection.send(message.createErrorReply(QDBusError::UnknownProperty, args[1].toString()));
            } else {
                // The QDBusVariant wrapper gives the declared "v"; without it the bare value's own
                // type would go out.
                reply({QVariant::fromValue(QDBusVariant(all.value(args[1].toString())))});
            }
            return true;
        }
        if (member == QLatin1String("GetAll")) {
            reply({menuProperties()});
            return true;
        }
        return false;
    }
    if (member == QLatin1String("GetLayout") && args.size() == 3) {
        int parent = args[0].toInt();
        if (!known(parent)) {
            fail(QStringLiteral("no such entry"));
            return true;
        }
        const QStringList names = qdbus_cast<QStringList>(args[2]);
        DbusMenuNode node{parent, propertiesOf(parent, names), {}};
        // Depth 0 asks for the node alone. Any other depth, -1 for no limit included, gives the
        // full list, as the menu is one level deep; an entry asked for as parent has no children.
        if (parent == 0 && args[1].toInt() != 0) {
            for (int id = 1; id <= entries_.size(); ++id) {
                node.children.append(QVariant::fromValue(DbusMenuNode{id, propertiesOf(id, names), {}}));
            }
        }
        reply({revision_, QVariant::fromValue(node)});
        return true;
    }
    if (member == QLatin1String("GetGroupProperties") && args.size() == 2) {
        QList<int> ids = qdbus_cast<QList<int>>(args[0]);
        // An empty id list asks for everything, root included: with two entries it becomes 0, 1,
        // 2. Unknown ids in a given list are skipped further down and do not fail the call.
        if (ids.isEmpty()) {
            for (int id = 0; id <= entries_.size(); ++id) {
                ids.append(id);
            }
        }
        const QStringList names = qdbus_cast<QStringList>(args[1]);
        DbusMenuPropertiesList list;
        for (int id : ids) {
            if (known(id)) {
                list.append({id, propertiesOf(id, names)});
            }
        }
        reply({QVariant::fromValue(list)});
        return true;
    }
    if (member == QLatin1String("GetProperty") && args.size() == 2) {
        int id = args[0].toInt();
        // An unknown id yields an empty map, so it ends in the same error as an unknown property.
        QVariantMap properties = known(id) ? propertiesOf(id, {}) : QVariantMap();
        if (!properties.contains(args[1].toString())) {
            fail(QStringLiteral("no such property"));
        } else {
            reply({QVariant::fromValue(QDBusVariant(properties.value(args[1].toString())))});
        }
        return true;
    }
    if (member == QLatin1String("Event") && args.size() == 4) {
        choose(args[0].toInt(), args[1].toString());
        reply({});
        return true;
    }
    if (member == QLatin1String("EventGroup") && args.size() == 1) {
        QList<int> errors;
        // The const is needed: on a non-const QDBusArgument, beginStructure and its like pick the
        // overloads that write. The fields are read in the order of "(isvu)", and the unused data
        // and timestamp must be read too.
        const QDBusArgument events = args[0].value<QDBusArgument>();
        events.beginArray();
        while (!events.atEnd()) {
            int id = 0;
            QString event;
            QDBusVariant data;
            uint timestamp = 0;
            events.beginStructure();
            events >> id >> event >> data >> timestamp;
            events.endStructure();
            // In a menu of three, ids 2 and 9 pass 2 to choose and report 9 back. The root and
            // separators count as known, so they are no error although choose drops them.
            if (known(id)) {
                choose(id, event);
            } else {
                errors.append(id);
            }
        }
        events.endArray();
        reply({QVariant::fromValue(errors)});
        return true;
    }
    if (member == QLatin1String("AboutToShow") && args.size() == 1) {
        // False says that the layout needs no refresh before it is shown; setEntries has already
        // announced changes.
        reply({false});
        return true;
    }
    if (member == QLatin1String("AboutToShowGroup") && args.size() == 1) {
        reply({QVariant::fromValue(QList<int>()), QVariant::fromValue(QList<int>())});
        return true;
    }
    return false;
}

} // namespace framewell
