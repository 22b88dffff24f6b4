/*
 * Asks the desktop's file manager over D-Bus to show items, on a connection that lives for one
 * showItems call. The order is fixed: connect, authenticate, say Hello, check that the service
 * runs or can be started, then send ShowItems. Authentication and each method call have their own
 * limit of callTimeoutMs, so the whole may take several times that. Connections and messages are
 * held by unique_ptr, which lets every early return release them.
 */
#include "FileManagerBus.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <dbus/dbus.h>
#include <memory>
#include <sys/stat.h>

namespace framewell {

namespace {

constexpr const char* serviceName = "org.freedesktop.FileManager1";

// libdbus requires a private connection to be closed before its last reference is dropped, so the
// order of the two calls matters.
struct ConnectionClose {
    void operator()(DBusConnection* c) const {
        dbus_connection_close(c);
        dbus_connection_unref(c);
    }
};
struct MessageUnref {
    void operator()(DBusMessage* m) const { dbus_message_unref(m); }
};
using Connection = std::unique_ptr<DBusConnection, ConnectionClose>;
using Message = std::unique_ptr<DBusMessage, MessageUnref>;

// Pairs the initialisation and release that libdbus asks for around a DBusError. Copying is
// forbidden because two copies would free the same strings.
class Error {
public:
    Error() { dbus_error_init(&error_); }
    ~Error() { dbus_error_free(&error_); }
    Error(const Error&) = delete;
    Error& operator=(const Error&) = delete;
    DBusError* get() { return &error_; }
    bool is(const char* name) const { return dbus_error_has_name(&error_, name); }

private:
    DBusError error_;
};

// Gives null when the call fails, times out or is answered with an error, and error then holds the
// reason. The request is not consumed; it stays with the caller.
Message call(DBusConnection* connection, DBusMessage* request, Error& error) {
    return Message(dbus_connection_send_with_reply_and_block(connection, request,
                                                             FileManagerBus::callTimeoutMs, error.get()));
}

Message busMethod(const char* method) {
    return Message(dbus_message_new_method_call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus", method));
}

// libdbus waits without a limit while it authenticates, whatever timeout a call was given; this runs on
// the main thread, where a wedged bus must not freeze the interface. The exchange is driven here instead,
// one bounded step at a time.
bool authenticate(DBusConnection* connection) {
    auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(FileManagerBus::callTimeoutMs);
    while (!dbus_connection_get_is_authenticated(connection)) {
        // The time left is worked out anew each round, so many small steps cannot add up past the
        // deadline: after 1500 of 2000 ms the next step waits at most 500. Less than a full
        // millisecond rounds down to 0 and ends the wait.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        if (left.count() <= 0 || !dbus_connection_get_is_connected(connection) ||
            !dbus_connection_read_write(connection, static_cast<int>(left.count()))) {
            return false;
        }
    }
    return true;
}

// What dbus_bus_register does, but within our time limit instead of libdbus's default of 25 seconds.
bool registerOnBus(DBusConnection* connection) {
    // The bus expects Hello as the first message of a connection and answers with its unique name,
    // so this must succeed before the other calls.
    Message request = busMethod("Hello");
    Error error;
    Message reply = request ? call(connection, request.get(), error) : nullptr;
    const char* uniqueName = nullptr;
    // uniqueName points into the reply, so it is handed to the connection while the reply is still
    // alive.
    return reply &&
           dbus_message_get_args(reply.get(), error.get(), DBUS_TYPE_STRING, &uniqueName,
                                 DBUS_TYPE_INVALID) &&
           dbus_bus_set_unique_name(connection, uniqueName);
}

bool hasOwner(DBusConnection* connection) {
    Message request = busMethod("NameHasOwner");
    const char* name = serviceName;
    // Basic values are appended by address, so a string is passed as a pointer to its char
    // pointer.
    if (!request || !dbus_message_append_args(request.get(), DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID)) {
        return false;
    }
    Error error;
    Message reply = call(connection, request.get(), error);
    dbus_bool_t owned = FALSE;
    // A failed call looks the same as a name without an owner; showItems then goes on to ask
    // whether the service can be started.
    return reply &&
           dbus_message_get_args(reply.get(), error.get(), DBUS_TYPE_BOOLEAN, &owned, DBUS_TYPE_INVALID) &&
           owned;
}

bool isActivatable(DBusConnection* connection) {
    Message request = busMethod("ListActivatableNames");
    Error error;
    Message reply = request ? call(connection, request.get(), error) : nullptr;
    char** names = nullptr;
    int count = 0;
    if (!reply || !dbus_message_get_args(reply.get(), error.get(), DBUS_TYPE_ARRAY, DBUS_TYPE_STRING, &names,
                                         &count, DBUS_TYPE_INVALID)) {
        return false;
    }
    bool found = false;
    for (int i = 0; i < count && !found; ++i) {
        found = std::strcmp(names[i], serviceName) == 0;
    }
    // The array was allocated by libdbus and must be freed through it. The early return above
    // comes before there is anything to free.
    dbus_free_string_array(names);
    return found;
}

Message showItemsRequest(const std::vector<std::string>& uris) {
    Message request(
        dbus_message_new_method_call(serviceName, "/org/freedesktop/FileManager1", serviceName, "ShowItems"));
    if (!request) {
        return nullptr;
    }
    DBusMessageIter arguments;
    DBusMessageIter list;
    dbus_message_iter_init_append(request.get(), &arguments);
    // An opened container must be either closed or abandoned before the message is released, which
    // is why both failures inside the loop abandon it first.
    if (!dbus_message_iter_open_container(&arguments, DBUS_TYPE_ARRAY, DBUS_TYPE_STRING_AS_STRING, &list)) {
        return nullptr;
    }
    for (const std::string& uri : uris) {
        // libdbus refuses (and warns about) a string that is not UTF-8.
        if (!dbus_validate_utf8(uri.c_str(), nullptr)) {
            dbus_message_iter_abandon_container(&arguments, &list);
            return nullptr;
        }
        const char* text = uri.c_str();
        if (!dbus_message_iter_append_basic(&list, DBUS_TYPE_STRING, &text)) {
            dbus_message_iter_abandon_container(&arguments, &list);
            return nullptr;
        }
    }
    // ShowItems takes a startup id after the list of URIs, so the argument signature is "ass" and
    // the second argument cannot be left out.
    const char* startupId = "";
    if (!dbus_message_iter_close_container(&arguments, &list) ||
        !dbus_message_iter_append_basic(&arguments, DBUS_TYPE_STRING, &startupId)) {
        return nullptr;
    }
    return request;
}

} // namespace

FileManagerBus::FileManagerBus(std::string address) : address_(std::move(address)) {
}

std::string FileManagerBus::sessionAddress() {
    // A variable that is set but empty is treated like one that is not set.
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) {
        return address;
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || *runtime != '/') {
        return {};
    }
    std::string socket = std::string(runtime) + "/bus";
    struct stat info {};
    if (::stat(socket.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode)) {
        return {};
    }
    // An address gives some characters a meaning of its own, so the path is escaped; a space
    // becomes %20. The result belongs to libdbus and is released with dbus_free once it has been
    // copied.
    char* escaped = dbus_address_escape_value(socket.c_str());
    if (!escaped) {
        return {};
    }
    std::string address = std::string("unix:path=") + escaped;
    dbus_free(escaped);
    return address;
}

bool FileManagerBus::showItems(const std::vector<std::string>& uris) const {
    if (address_.empty()) {
        return false;
    }
    Error error;
    Connection connection(dbus_connection_open_private(address_.c_str(), error.get()));
    if (!connection) {
        return false;
    }
    dbus_connection_set_exit_on_disconnect(connection.get(), FALSE);
    if (!authenticate(connection.get()) || !registerOnBus(connection.get())) {
        return false;
    }
    // The list of startable services is fetched only when nobody owns the name, which saves a
    // round trip when a file manager is already running.
    if (!hasOwner(connection.get()) && !isActivatable(connection.get())) {
        return false;
    }
    Message request = showItemsRequest(uris);
    if (!request) {
        return false;
    }
    Error callError;
    Message reply = call(connection.get(), request.get(), callError);
    // libdbus reports a timeout as a null reply with this error name, so the name is what
    // separates a slow file manager from one that refused.
    return reply != nullptr || callError.is(DBUS_ERROR_NO_REPLY);
}

} // namespace framewell
