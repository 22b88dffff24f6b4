// A stand-in StatusNotifier host for the tray tests, on the session bus ($DBUS_SESSION_BUS_ADDRESS): owns
// org.kde.StatusNotifierWatcher with a registered host, and fetches the IconPixmap of every item that
// registers, again at each NewIcon. With --color-scheme it also owns the desktop portal and answers its
// "org.freedesktop.appearance" "color-scheme" setting, optionally switching it once after a while.
//
//   framewell_fake_status_notifier_host [--color-scheme N [--switch-to M --after-ms T]]
//
// Standard output: "ready" once the names are owned, then one line per fetch:
//   icon COUNT (WIDTH HEIGHT HEX)...    pixels as ARGB32 in network byte order, as the item sent them
// and "switched" when the colour scheme changed.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dbus/dbus.h>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const char* const watcherName = "org.kde.StatusNotifierWatcher";
const char* const itemInterface = "org.kde.StatusNotifierItem";
const char* const portalName = "org.freedesktop.portal.Desktop";

// Qt reads the watcher's properties through introspection: they must be listed here.
const char* const watcherIntrospection = R"(<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
  </interface>
  <interface name="org.freedesktop.DBus.Properties">
    <method name="Get"><arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="v" direction="out"/></method>
    <method name="GetAll"><arg type="s" direction="in"/><arg type="a{sv}" direction="out"/></method>
  </interface>
  <interface name="org.freedesktop.DBus.Introspectable">
    <method name="Introspect"><arg type="s" direction="out"/></method>
  </interface>
</node>)";

// What is needed to call a tray item: the bus name that owns it and the path of its object there.
struct Item {
    std::string service;
    std::string path;
};

// In order of registration, one entry for each call. Both the watcher's item list and the fetches
// after a NewIcon go through it.
std::vector<Item> items;
std::vector<dbus_uint32_t> fetches; // serials of the IconPixmap requests not answered yet

// Appends one basic value wrapped in a variant. The signature has to name the same type as the
// type code, such as "u" for DBUS_TYPE_UINT32, and the value is passed by address. The variant
// must be closed before anything else is appended to the outer iterator.
void appendBasicVariant(DBusMessageIter* into, int type, const char* signature, const void* value) {
    DBusMessageIter variant;
    dbus_message_iter_open_container(into, DBUS_TYPE_VARIANT, signature, &variant);
    dbus_message_iter_append_basic(&variant, type, value);
    dbus_message_iter_close_container(into, &variant);
}

// The value of one watcher property as a variant; false for an unknown name.
bool appendWatcherProperty(DBusMessageIter* into, const std::string& name) {
    if (name == "IsStatusNotifierHostRegistered") {
        // A D-Bus boolean is read as four bytes, so this has to be a dbus_bool_t; a C++ bool would
        // be too small.
        dbus_bool_t yes = TRUE;
        appendBasicVariant(into, DBUS_TYPE_BOOLEAN, "b", &yes);
    } else if (name == "ProtocolVersion") {
        dbus_int32_t version = 0;
        appendBasicVariant(into, DBUS_TYPE_INT32, "i", &version);
    } else if (name == "RegisteredStatusNotifierItems") {
        DBusMessageIter variant, list;
        dbus_message_iter_open_container(into, DBUS_TYPE_VARIANT, "as", &variant);
        dbus_message_iter_open_container(&variant, DBUS_TYPE_ARRAY, "s", &list);
        for (const Item& item : items) {
            // Name and path are joined without a separator, as the path brings its own slash:
            // ":1.42" and "/StatusNotifierItem" give ":1.42/StatusNotifierItem". The string has a
            // name of its own so that it outlives the pointer taken from it.
            std::string id = item.service + item.path;
            const char* text = id.c_str();
            dbus_message_iter_append_basic(&list, DBUS_TYPE_STRING, &text);
        }
        // Containers close from the inside out, the array before the variant that holds it.
        dbus_message_iter_close_container(&variant, &list);
        dbus_message_iter_close_container(into, &variant);
    } else {
        // Nothing has been appended at this point, so the caller is free to drop its reply and
        // answer with an error.
        return false;
    }
    return true;
}

// Asks an item for its IconPixmap without waiting. The serial is kept in fetches, and the main
// loop prints the icon when a message answering that serial comes in. Blocking here could lock up
// both sides, because during registration the item may itself be waiting for our answer.
void fetchIcon(DBusConnection* bus, const Item& item) {
    DBusMessage* get = dbus_message_new_method_call(item.service.c_str(), item.path.c_str(),
                                                    "org.freedesktop.DBus.Properties", "Get");
    const char* interface = itemInterface;
    const char* property = "IconPixmap";
    dbus_message_append_args(get, DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING, &property,
                             DBUS_TYPE_INVALID);
    dbus_uint32_t serial = 0;
    // The serial is filled in by a successful send; when the send fails, no answer is expected and
    // nothing is recorded.
    if (dbus_connection_send(bus, get, &serial)) {
        fetches.push_back(serial);
    }
    dbus_message_unref(get);
}

// Lines wait here until the pipe to the test takes them: an icon line is larger than a pipe holds, and a
// test that asks the watcher something before it reads on must get its answer, not a host stuck writing.
std::string pending;

// Only adds the line to the pending text. It reaches the test through flushSome, which main calls
// once the queued messages are handled.
void emit(const std::string& line) {
    pending += line;
    pending += '\n';
}

// Writes until the text is gone or the pipe takes no more. What is left waits for the next turn of
// the main loop, which comes within about 50 ms even on a quiet bus.
void flushSome() {
    while (!pending.empty()) {
        const ssize_t written = ::write(STDOUT_FILENO, pending.data(), pending.size());
        if (written <= 0) {
            return; // full for now (non-blocking), or the reader has gone
        }
        // A write may take only a part. Of 100000 pending bytes with 65536 taken, the last 34464
        // move to the front and are tried next.
        pending.erase(0, static_cast<std::size_t>(written));
    }
}

// "icon COUNT (W H HEX)..." from a reply holding v(a(iiay)).
void printIcon(DBusMessage* reply) {
    DBusMessageIter top, variant, list;
    // An error reply, or one that does not start with a variant, still gives a line, so a test
    // waiting for the outcome of a fetch sees something. The order matters: the iterator may be
    // looked at only after its init succeeded.
    if (dbus_message_get_type(reply) != DBUS_MESSAGE_TYPE_METHOD_RETURN ||
        !dbus_message_iter_init(reply, &top) || dbus_message_iter_get_arg_type(&top) != DBUS_TYPE_VARIANT) {
        emit("icon-error");
        return;
    }
    dbus_message_iter_recurse(&top, &variant);
    // The first step goes into the variant and this one into its array, which leaves the list at
    // the first struct. With an empty array the loop below does not run and the line is "icon 0".
    dbus_message_iter_recurse(&variant, &list);
    std::string line;
    int count = 0;
    while (dbus_message_iter_get_arg_type(&list) == DBUS_TYPE_STRUCT) {
        DBusMessageIter fields, bytes;
        dbus_message_iter_recurse(&list, &fields);
        dbus_int32_t width = 0, height = 0;
        // The three fields are read in the order of the struct: width, height, then the bytes.
        dbus_message_iter_get_basic(&fields, &width);
        dbus_message_iter_next(&fields);
        dbus_message_iter_get_basic(&fields, &height);
        dbus_message_iter_next(&fields);
        dbus_message_iter_recurse(&fields, &bytes);
        const unsigned char* data = nullptr;
        int length = 0;
        // This gives a pointer into the reply, not a copy, so the bytes are turned into text
        // before the caller releases the message.
        dbus_message_iter_get_fixed_array(&bytes, &data, &length);
        // Each pixmap adds its own group. One of 1 by 1 with the bytes ff 00 80 10 adds " 1 1
        // ff008010", and the finished line is "icon 1 1 1 ff008010".
        line += " " + std::to_string(width) + " " + std::to_string(height) + " ";
        static const char digits[] = "0123456789abcdef";
        for (int i = 0; i < length; ++i) {
            // The high half of the byte comes first, so 0xa5 is written as a5.
            line += digits[data[i] >> 4];
            line += digits[data[i] & 15];
        }
        ++count;
        dbus_message_iter_next(&list);
    }
    // The count is known only after the walk, so it is put in front of the collected groups here.
    emit("icon " + std::to_string(count) + line);
}

// Tells listeners on the bus about the new value. The number sits in a single variant here,
// whereas the answer to Read has two around it.
void emitSettingChanged(DBusConnection* bus, dbus_uint32_t scheme) {
    DBusMessage* signal = dbus_message_new_signal("/org/freedesktop/portal/desktop",
                                                  "org.freedesktop.portal.Settings", "SettingChanged");
    const char* ns = "org.freedesktop.appearance";
    const char* key = "color-scheme";
    DBusMessageIter args;
    dbus_message_iter_init_append(signal, &args);
    dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &ns);
    dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &key);
    appendBasicVariant(&args, DBUS_TYPE_UINT32, "u", &scheme);
    dbus_connection_send(bus, signal, nullptr);
    dbus_message_unref(signal);
}

// Makes the reply to one method call, picking the branch by object path and member, and in part by
// interface. The caller owns the returned message and must send and release it. A call that fits
// no branch gets an error message, so each call is answered. A negative scheme means that there is
// no portal.
DBusMessage* answer(DBusConnection* bus, DBusMessage* call, int scheme) {
    const char* member = dbus_message_get_member(call);
    const char* path = dbus_message_get_path(call);
    const char* interface = dbus_message_get_interface(call);
    // A method call may come without an interface, and a std::string cannot be made from a null
    // pointer, so what is absent becomes an empty string.
    std::string m = member ? member : "", p = path ? path : "", i = interface ? interface : "";
    DBusError error;
    dbus_error_init(&error);

    if (p == "/StatusNotifierWatcher" && m == "Introspect") {
        DBusMessage* reply = dbus_message_new_method_return(call);
        dbus_message_append_args(reply, DBUS_TYPE_STRING, &watcherIntrospection, DBUS_TYPE_INVALID);
        return reply;
    }
    if (p == "/StatusNotifierWatcher" && i == "org.freedesktop.DBus.Properties" && m == "Get") {
        const char* ignored = nullptr;
        const char* name = nullptr;
        // The two strings point into the call and are not freed here. The first, the interface
        // name, is required but not looked at.
        if (dbus_message_get_args(call, &error, DBUS_TYPE_STRING, &ignored, DBUS_TYPE_STRING, &name,
                                  DBUS_TYPE_INVALID)) {
            DBusMessage* reply = dbus_message_new_method_return(call);
            DBusMessageIter args;
            dbus_message_iter_init_append(reply, &args);
            // For an unknown name the reply begun above is dropped, and control goes on to the
            // error below.
            if (appendWatcherProperty(&args, name)) {
                return reply;
            }
            dbus_message_unref(reply);
        }
        // Also reached when the arguments were fine and only the name was unknown; freeing an
        // error that was not set does nothing.
        dbus_error_free(&error);
        return dbus_message_new_error(call, DBUS_ERROR_UNKNOWN_PROPERTY, "no such property");
    }
    if (p == "/StatusNotifierWatcher" && i == "org.freedesktop.DBus.Properties" && m == "GetAll") {
        DBusMessage* reply = dbus_message_new_method_return(call);
        DBusMessageIter args, dict;
        dbus_message_iter_init_append(reply, &args);
        // The array is declared with the signature of its entries, while each entry is opened with
        // a null signature, as libdbus requires for dict entries.
        dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &dict);
        for (const char* name :
             {"IsStatusNotifierHostRegistered", "ProtocolVersion", "RegisteredStatusNotifierItems"}) {
            DBusMessageIter entry;
            dbus_message_iter_open_container(&dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
            dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &name);
            // The names come from the fixed list above and appendWatcherProperty knows all three,
            // so its result is not needed. An entry left without a value would be malformed.
            appendWatcherProperty(&entry, name);
            dbus_message_iter_close_container(&dict, &entry);
        }
        dbus_message_iter_close_container(&args, &dict);
        return reply;
    }
    if (p == "/StatusNotifierWatcher" && m == "RegisterStatusNotifierItem") {
        const char* service = nullptr;
        if (!dbus_message_get_args(call, &error, DBUS_TYPE_STRING, &service, DBUS_TYPE_INVALID)) {
            dbus_error_free(&error);
            return dbus_message_new_error(call, DBUS_ERROR_INVALID_ARGS, "one string");
        }
        // A path alone names an item of the caller.
        Item item = service[0] == '/' ? Item{dbus_message_get_sender(call), service}
                                      : Item{service, "/StatusNotifierItem"};
        // From the sender ":1.42", "/Item" is stored as ":1.42" with "/Item", while
        // "org.example.Item" is stored with the path "/StatusNotifierItem".
        items.push_back(item);
        DBusMessage* registered =
            dbus_message_new_signal("/StatusNotifierWatcher", watcherName, "StatusNotifierItemRegistered");
        dbus_message_append_args(registered, DBUS_TYPE_STRING, &service, DBUS_TYPE_INVALID);
        dbus_connection_send(bus, registered, nullptr);
        dbus_message_unref(registered);
        // The request is queued ahead of the reply to the registration, and its answer is picked
        // up later in the main loop.
        fetchIcon(bus, item);
        return dbus_message_new_method_return(call);
    }
    if (p == "/StatusNotifierWatcher" && m == "RegisterStatusNotifierHost") {
        // Accepted without keeping anything, since IsStatusNotifierHostRegistered is true from the
        // start.
        return dbus_message_new_method_return(call);
    }
    // Without --color-scheme this is skipped and a Read ends at the error for unknown methods.
    if (scheme >= 0 && p == "/org/freedesktop/portal/desktop" && m == "Read") {
        const char* ns = nullptr;
        const char* key = nullptr;
        // The comparisons run only after the arguments were read; before that both pointers are
        // null.
        if (dbus_message_get_args(call, &error, DBUS_TYPE_STRING, &ns, DBUS_TYPE_STRING, &key,
                                  DBUS_TYPE_INVALID) &&
            std::strcmp(ns, "org.freedesktop.appearance") == 0 && std::strcmp(key, "color-scheme") == 0) {
            // Read wraps the value in one more variant, as the portal has always done.
            DBusMessage* reply = dbus_message_new_method_return(call);
            DBusMessageIter args, outer;
            dbus_message_iter_init_append(reply, &args);
            dbus_message_iter_open_container(&args, DBUS_TYPE_VARIANT, "v", &outer);
            dbus_uint32_t value = static_cast<dbus_uint32_t>(scheme);
            appendBasicVariant(&outer, DBUS_TYPE_UINT32, "u", &value);
            dbus_message_iter_close_container(&args, &outer);
            return reply;
        }
        dbus_error_free(&error);
        return dbus_message_new_error(call, "org.freedesktop.portal.Error.NotFound", "no such setting");
    }
    return dbus_message_new_error(call, DBUS_ERROR_UNKNOWN_METHOD, "not here");
}

} // namespace

int main(int argc, char** argv) {
    // Here -1 stands for an option not given: no portal for the scheme, and no switch for
    // switchTo.
    int scheme = -1, switchTo = -1, afterMs = 0;
    // Options are taken in pairs of name and value. A last name without its value is ignored, as
    // the loop ends before it.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--color-scheme") == 0) {
            scheme = std::atoi(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--switch-to") == 0) {
            switchTo = std::atoi(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--after-ms") == 0) {
            afterMs = std::atoi(argv[i + 1]);
        }
    }
    DBusError error;
    dbus_error_init(&error);
    DBusConnection* bus = dbus_bus_get(DBUS_BUS_SESSION, &error);
    if (!bus) {
        std::fprintf(stderr, "no session bus: %s\n", error.message);
        return 3;
    }
    // The portal's place in the list is null when no scheme was given, and the check on the name
    // skips it.
    for (const char* name : {watcherName, scheme >= 0 ? portalName : nullptr}) {
        if (name && dbus_bus_request_name(bus, name, DBUS_NAME_FLAG_DO_NOT_QUEUE, &error) !=
                        DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER) {
            std::fprintf(stderr, "%s is taken\n", name);
            return 4;
        }
    }
    // Signals that are broadcast arrive only with a match rule, while calls and replies addressed
    // to this connection need none. With no error passed, the call does not wait for the bus to
    // confirm.
    dbus_bus_add_match(bus, "type='signal',interface='org.kde.StatusNotifierItem',member='NewIcon'", nullptr);
    ::fcntl(STDOUT_FILENO, F_SETFL, ::fcntl(STDOUT_FILENO, F_GETFL) | O_NONBLOCK);
    emit("ready");
    flushSome();

    // The delay counts from after "ready" was queued, on a clock that changes of the system time
    // do not move.
    const auto switchAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(afterMs);
    // The limit of 50 ms keeps the loop turning on a quiet bus, so that the switch happens about
    // on time and pending output gets another try. It returns false when the connection is closed.
    while (dbus_connection_read_write(bus, 50)) {
        if (switchTo >= 0 && std::chrono::steady_clock::now() >= switchAt) {
            // The new value is in place before the signal goes out, so a client that reads again
            // on hearing it gets the new scheme. Resetting switchTo makes this happen once.
            scheme = switchTo;
            switchTo = -1;
            emitSettingChanged(bus, static_cast<dbus_uint32_t>(scheme));
            emit("switched");
        }
        while (DBusMessage* message = dbus_connection_pop_message(bus)) {
            if (dbus_message_get_type(message) == DBUS_MESSAGE_TYPE_METHOD_CALL) {
                DBusMessage* reply = answer(bus, message, scheme);
                dbus_connection_send(bus, reply, nullptr);
                dbus_message_unref(reply);
            } else if (dbus_message_is_signal(message, itemInterface, "NewIcon")) {
                // Who sent the signal is not looked at: with two items registered, one NewIcon
                // leads to two fetches and two lines.
                for (const Item& item : items) {
                    fetchIcon(bus, item);
                }
            } else if (auto asked =
                           std::find(fetches.begin(), fetches.end(), dbus_message_get_reply_serial(message));
                       asked != fetches.end()) {
                // Removing the serial ties one line to each request. Error replies carry the
                // serial too and come out as "icon-error". Messages that answer nothing report 0,
                // which is not a valid serial, and so match no request.
                fetches.erase(asked);
                printIcon(message);
            }
            dbus_message_unref(message);
        }
        flushSome();
    }
    return 0;
}
