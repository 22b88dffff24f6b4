// A stand-in notification service for the notification tests: owns org.freedesktop.Notifications on the
// session bus ($DBUS_SESSION_BUS_ADDRESS), prints "ready", then one JSON object a line for each Notify:
//   {"id":N,"replaces":R,"app":"...","icon":"...","summary":"...","body":"...","actions":[...],
//    "desktopEntry":"..."}
// It answers Notify with the id (the one replaced, while that one is open), GetCapabilities with "body",
// and "actions" and "body-markup" when asked for, and GetServerInformation. A test drives what a user does
// through a small interface of its own at the same path, org.framewell.test.FakeNotifications:
// Invoke(u id, s key) sends ActivationToken(id, "token-<id>") and ActionInvoked(id, key); Dismiss(u id)
// sends NotificationClosed(id, 2).
//
//   framewell_fake_notification_server [--actions] [--markup]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dbus/dbus.h>
#include <set>
#include <string>
#include <vector>

namespace {

const char* const path = "/org/freedesktop/Notifications";
const char* const interface = "org.freedesktop.Notifications";
const char* const testInterface = "org.framewell.test.FakeNotifications";

std::string quoted(const std::string& text) {
    std::string out = "\"";
    // The bytes must be unsigned: as a signed char, a UTF-8 byte from 0x80 up would be negative
    // and take the branch for control characters.
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            // An escape is six characters and the closing zero, seven bytes of the eight.
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// Takes the string under the iterator and steps on, so that callers read arguments simply by
// calling in signature order. An argument of another type is stepped over too and gives an empty
// string. The result is a copy, because libdbus hands out a pointer into the message, which is
// released at the end of the loop.
std::string stringAt(DBusMessageIter* it) {
    const char* text = "";
    if (dbus_message_iter_get_arg_type(it) == DBUS_TYPE_STRING) {
        dbus_message_iter_get_basic(it, &text);
    }
    dbus_message_iter_next(it);
    return text;
}

// Works as stringAt does, for a number: another type gives 0, which Notify takes as replacing
// nothing.
dbus_uint32_t uintAt(DBusMessageIter* it) {
    dbus_uint32_t value = 0;
    if (dbus_message_iter_get_arg_type(it) == DBUS_TYPE_UINT32) {
        dbus_message_iter_get_basic(it, &value);
    }
    dbus_message_iter_next(it);
    return value;
}

// Broadcasts a signal made of the id and one more argument. The value is passed by address, as
// libdbus wants it, so for a string it is the address of a char pointer and not the pointer
// itself. Sending only queues the signal; the flush in the main loop writes it out.
void emit(DBusConnection* bus, const char* name, dbus_uint32_t id, int type, const void* value) {
    DBusMessage* signal = dbus_message_new_signal(path, interface, name);
    dbus_message_append_args(signal, DBUS_TYPE_UINT32, &id, type, value, DBUS_TYPE_INVALID);
    dbus_connection_send(bus, signal, nullptr);
    dbus_message_unref(signal);
}

} // namespace

int main(int argc, char** argv) {
    bool actions = false;
    bool markup = false;
    for (int i = 1; i < argc; ++i) {
        actions = actions || std::strcmp(argv[i], "--actions") == 0;
        markup = markup || std::strcmp(argv[i], "--markup") == 0;
    }
    DBusError error;
    dbus_error_init(&error);
    DBusConnection* bus = dbus_bus_get(DBUS_BUS_SESSION, &error);
    if (!bus) {
        std::fprintf(stderr, "no session bus: %s\n", error.message);
        return 3;
    }
    // Without queueing, a name that somebody else owns is reported at once. Waiting in line for it
    // would leave the test talking to the other owner.
    if (dbus_bus_request_name(bus, "org.freedesktop.Notifications", DBUS_NAME_FLAG_DO_NOT_QUEUE, &error) !=
        DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER) {
        std::fprintf(stderr, "name taken\n");
        return 4;
    }
    // Comes after the name is owned, so a test that has read it can call straight away. The flush
    // is needed because standard output is buffered in blocks when it is a pipe.
    std::printf("ready\n");
    std::fflush(stdout);
    // Ids that were notified and not closed since. Notify adds to it, CloseNotification and
    // Dismiss take away, and Invoke leaves it alone.
    std::set<dbus_uint32_t> open;
    dbus_uint32_t last = 0;
    // The queue is emptied before the first blocking read, since messages may have come in while
    // the name was requested. The read then waits without a time limit and returns false once the
    // connection is closed, which ends the program.
    do {
        while (DBusMessage* message = dbus_connection_pop_message(bus)) {
            // Stays null for signals and other messages that are not calls, and then nothing is
            // sent back.
            DBusMessage* reply = nullptr;
            DBusMessageIter it;
            // False for a message without arguments. The branches that read some are then skipped,
            // and such a Notify ends at the error for unknown methods.
            const bool hasArgs = dbus_message_iter_init(message, &it);
            if (dbus_message_is_method_call(message, interface, "GetCapabilities")) {
                std::vector<const char*> capabilities{"body"};
                if (actions) {
                    capabilities.push_back("actions");
                }
                if (markup) {
                    capabilities.push_back("body-markup");
                }
                const char** list = capabilities.data();
                reply = dbus_message_new_method_return(message);
                dbus_message_append_args(reply, DBUS_TYPE_ARRAY, DBUS_TYPE_STRING, &list,
                                         static_cast<int>(capabilities.size()), DBUS_TYPE_INVALID);
            } else if (dbus_message_is_method_call(message, interface, "GetServerInformation")) {
                const char* info[] = {"fake", "framewell tests", "1", "1.2"};
                reply = dbus_message_new_method_return(message);
                dbus_message_append_args(reply, DBUS_TYPE_STRING, &info[0], DBUS_TYPE_STRING, &info[1],
                                         DBUS_TYPE_STRING, &info[2], DBUS_TYPE_STRING, &info[3],
                                         DBUS_TYPE_INVALID);
            } else if (dbus_message_is_method_call(message, interface, "Notify") && hasArgs) {
                // The arguments are read strictly in the order of the signature, each helper
                // moving the iterator on to the next. Changing the order of these lines would mix
                // up the fields.
                const std::string app = stringAt(&it);
                const dbus_uint32_t replaces = uintAt(&it);
                const std::string icon = stringAt(&it);
                const std::string summary = stringAt(&it);
                const std::string body = stringAt(&it);
                std::string keys;
                if (dbus_message_iter_get_arg_type(&it) == DBUS_TYPE_ARRAY) {
                    DBusMessageIter list;
                    dbus_message_iter_recurse(&it, &list);
                    while (dbus_message_iter_get_arg_type(&list) == DBUS_TYPE_STRING) {
                        // Keys and labels are joined as they come: the actions default and Open
                        // give "default","Open", and the brackets are added when printing. The
                        // loop ends because stringAt also moves the list iterator.
                        keys += (keys.empty() ? "" : ",") + quoted(stringAt(&list));
                    }
                }
                // Walking the list moved only the inner iterator, so the outer one still stands on
                // the actions and has to be stepped to the hints.
                dbus_message_iter_next(&it);
                std::string desktopEntry;
                if (dbus_message_iter_get_arg_type(&it) == DBUS_TYPE_ARRAY) {
                    DBusMessageIter hints;
                    dbus_message_iter_recurse(&it, &hints);
                    while (dbus_message_iter_get_arg_type(&hints) == DBUS_TYPE_DICT_ENTRY) {
                        DBusMessageIter entry;
                        dbus_message_iter_recurse(&hints, &entry);
                        const std::string key = stringAt(&entry);
                        DBusMessageIter value;
                        // Reading the key left the entry at its variant, which is opened here for
                        // each hint, though only desktop-entry is read from it.
                        dbus_message_iter_recurse(&entry, &value);
                        if (key == "desktop-entry") {
                            desktopEntry = stringAt(&value);
                        }
                        dbus_message_iter_next(&hints);
                    }
                }
                // Ids start at 1, since 0 means no replacement. A first Notify gets 1, and one
                // that replaces 1 gets 1 again; after Dismiss(1), another that replaces 1 gets 2.
                const dbus_uint32_t id = replaces != 0 && open.contains(replaces) ? replaces : ++last;
                open.insert(id);
                std::printf("{\"id\":%u,\"replaces\":%u,\"app\":%s,\"icon\":%s,\"summary\":%s,\"body\":%s,"
                            "\"actions\":[%s],\"desktopEntry\":%s}\n",
                            id, replaces, quoted(app).c_str(), quoted(icon).c_str(), quoted(summary).c_str(),
                            quoted(body).c_str(), keys.c_str(), quoted(desktopEntry).c_str());
                // The line leaves before the reply does, so it is already in the pipe when the
                // caller learns the id.
                std::fflush(stdout);
                reply = dbus_message_new_method_return(message);
                dbus_message_append_args(reply, DBUS_TYPE_UINT32, &id, DBUS_TYPE_INVALID);
            } else if (dbus_message_is_method_call(message, interface, "CloseNotification") && hasArgs) {
                const dbus_uint32_t id = uintAt(&it);
                // Only an id that was open gives the signal, with reason 3 for a close by call.
                // The caller gets its empty reply either way.
                if (open.erase(id) != 0) {
                    const dbus_uint32_t reason = 3;
                    emit(bus, "NotificationClosed", id, DBUS_TYPE_UINT32, &reason);
                }
                reply = dbus_message_new_method_return(message);
            } else if (dbus_message_is_method_call(message, testInterface, "Invoke") && hasArgs) {
                const dbus_uint32_t id = uintAt(&it);
                const std::string key = stringAt(&it);
                const std::string token = "token-" + std::to_string(id);
                const char* tokenText = token.c_str();
                const char* keyText = key.c_str();
                // The token goes first, so that a client has it in hand when the action arrives.
                // For id 3 it is token-3. The id is not looked up, and it stays open afterwards.
                emit(bus, "ActivationToken", id, DBUS_TYPE_STRING, &tokenText);
                emit(bus, "ActionInvoked", id, DBUS_TYPE_STRING, &keyText);
                reply = dbus_message_new_method_return(message);
            } else if (dbus_message_is_method_call(message, testInterface, "Dismiss") && hasArgs) {
                const dbus_uint32_t id = uintAt(&it);
                // Forgetting the id makes a later Notify that names it get a new one. The signal
                // follows whether or not the id was open.
                open.erase(id);
                const dbus_uint32_t reason = 2;
                emit(bus, "NotificationClosed", id, DBUS_TYPE_UINT32, &reason);
                reply = dbus_message_new_method_return(message);
            } else if (dbus_message_get_type(message) == DBUS_MESSAGE_TYPE_METHOD_CALL) {
                // An error answers every call that no branch took, so the caller need not wait for
                // its timeout.
                reply = dbus_message_new_error(message, DBUS_ERROR_UNKNOWN_METHOD, "no such method");
            }
            if (reply) {
                dbus_connection_send(bus, reply, nullptr);
                dbus_message_unref(reply);
            }
            // Writes out the queued signals and the reply before the next message is taken.
            // Signals were queued first, so they reach the bus ahead of the reply.
            dbus_connection_flush(bus);
            dbus_message_unref(message);
        }
    } while (dbus_connection_read_write(bus, -1));
    return 0;
}
