// libdbus, loaded when it is first used. Linked the ordinary way, libdbus-1 brings libsystemd, libgcrypt,
// libcap and four compression libraries into every start of the program, about 2 ms (a tenth of a whole
// `--report`), for the one action that needs the bus: revealing a file. These definitions stand in for
// the libdbus functions that FileManagerBus calls, with the library's own declarations, so a wrong
// signature does not compile; the first call loads the library and each function looks itself up once.
// When the library cannot be loaded, every function fails the way libdbus reports failure (no connection,
// no message, FALSE), and a reveal goes on to its fallback as it does when there is no bus.
#include <cstdarg>
#include <dbus/dbus.h>
#include <dlfcn.h>

namespace {

// Finds one libdbus function by name. The type comes from the template argument and the name from
// the string, and nothing checks that the two belong together, so each wrapper must keep them in
// step. Null means that the library did not load or lacks the symbol.
template <typename Function> Function* real(const char* name) {
    // The static exists once per function type, so dlopen may run several times; it returns the
    // same handle for a library that is already loaded. The handle is never closed, which keeps
    // the pointers valid until the process ends. RTLD_LOCAL keeps the library's symbols out of the
    // global scope, and looking up through the handle finds the library's function and not the
    // wrapper of the same name here, which would call itself.
    static void* const library = ::dlopen("libdbus-1.so.3", RTLD_NOW | RTLD_LOCAL);
    return library != nullptr ? reinterpret_cast<Function*>(::dlsym(library, name)) : nullptr;
}

} // namespace

extern "C" {

void dbus_error_init(DBusError* error) {
    // The static keeps the result of the first lookup, a null one included, so a failed lookup is
    // not tried again by this function. Its initialisation is thread-safe, as for any local static
    // in C++. The other wrappers follow the same pattern.
    static auto* const function = real<decltype(dbus_error_init)>("dbus_error_init");
    // Without the library the structure still gets defined values, so the Error class in
    // FileManagerBus never holds uninitialised memory.
    if (function != nullptr) {
        function(error);
    } else {
        *error = DBusError{};
    }
}

void dbus_error_free(DBusError* error) {
    static auto* const function = real<decltype(dbus_error_free)>("dbus_error_free");
    // Skipping the call leaks nothing: without the library no error text was ever allocated.
    if (function != nullptr) {
        function(error);
    }
}

dbus_bool_t dbus_error_has_name(const DBusError* error, const char* name) {
    static auto* const function = real<decltype(dbus_error_has_name)>("dbus_error_has_name");
    // False without the library, so showItems cannot mistake a missing library for a call that
    // timed out.
    return function != nullptr && function(error, name);
}

void dbus_free(void* memory) {
    static auto* const function = real<decltype(dbus_free)>("dbus_free");
    // Memory passed here came from libdbus, so when the library is missing there is none to
    // release.
    if (function != nullptr) {
        function(memory);
    }
}

void dbus_free_string_array(char** strings) {
    static auto* const function = real<decltype(dbus_free_string_array)>("dbus_free_string_array");
    if (function != nullptr) {
        function(strings);
    }
}

char* dbus_address_escape_value(const char* value) {
    static auto* const function = real<decltype(dbus_address_escape_value)>("dbus_address_escape_value");
    // On null sessionAddress gives up the socket path and returns an empty address.
    return function != nullptr ? function(value) : nullptr;
}

dbus_bool_t dbus_validate_utf8(const char* text, DBusError* error) {
    static auto* const function = real<decltype(dbus_validate_utf8)>("dbus_validate_utf8");
    // The && also covers a missing library: the text then counts as not valid and the request is
    // dropped.
    return function != nullptr && function(text, error);
}

DBusConnection* dbus_connection_open_private(const char* address, DBusError* error) {
    static auto* const function =
        real<decltype(dbus_connection_open_private)>("dbus_connection_open_private");
    // This null is what stops a reveal without the library: showItems returns before it uses the
    // connection. The error is left as it was, so callers must test the pointer and not the error.
    return function != nullptr ? function(address, error) : nullptr;
}

void dbus_connection_close(DBusConnection* connection) {
    static auto* const function = real<decltype(dbus_connection_close)>("dbus_connection_close");
    // No connection can exist unless the library opened it, so the missing case has nothing to
    // close.
    if (function != nullptr) {
        function(connection);
    }
}

void dbus_connection_unref(DBusConnection* connection) {
    static auto* const function = real<decltype(dbus_connection_unref)>("dbus_connection_unref");
    if (function != nullptr) {
        function(connection);
    }
}

void dbus_connection_set_exit_on_disconnect(DBusConnection* connection, dbus_bool_t exit) {
    static auto* const function =
        real<decltype(dbus_connection_set_exit_on_disconnect)>("dbus_connection_set_exit_on_disconnect");
    if (function != nullptr) {
        function(connection, exit);
    }
}

dbus_bool_t dbus_connection_get_is_connected(DBusConnection* connection) {
    static auto* const function =
        real<decltype(dbus_connection_get_is_connected)>("dbus_connection_get_is_connected");
    // False also ends the loop in authenticate, which would otherwise wait for a state that cannot
    // come.
    return function != nullptr && function(connection);
}

dbus_bool_t dbus_connection_get_is_authenticated(DBusConnection* connection) {
    static auto* const function =
        real<decltype(dbus_connection_get_is_authenticated)>("dbus_connection_get_is_authenticated");
    return function != nullptr && function(connection);
}

dbus_bool_t dbus_connection_read_write(DBusConnection* connection, int timeoutMs) {
    static auto* const function = real<decltype(dbus_connection_read_write)>("dbus_connection_read_write");
    // False means that the connection is closed, and authenticate takes it as failure. Passing the
    // timeout on unchanged is what keeps each of its steps bounded.
    return function != nullptr && function(connection, timeoutMs);
}

DBusMessage* dbus_connection_send_with_reply_and_block(DBusConnection* connection, DBusMessage* message,
                                                       int timeoutMs, DBusError* error) {
    static auto* const function = real<decltype(dbus_connection_send_with_reply_and_block)>(
        "dbus_connection_send_with_reply_and_block");
    // The caller owns the reply and must unref it; FileManagerBus does so by wrapping it in
    // Message at once.
    return function != nullptr ? function(connection, message, timeoutMs, error) : nullptr;
}

dbus_bool_t dbus_bus_register(DBusConnection* connection, DBusError* error) {
    static auto* const function = real<decltype(dbus_bus_register)>("dbus_bus_register");
    return function != nullptr && function(connection, error);
}

dbus_bool_t dbus_bus_set_unique_name(DBusConnection* connection, const char* uniqueName) {
    static auto* const function = real<decltype(dbus_bus_set_unique_name)>("dbus_bus_set_unique_name");
    return function != nullptr && function(connection, uniqueName);
}

DBusMessage* dbus_message_new_method_call(const char* destination, const char* path, const char* iface,
                                          const char* method) {
    static auto* const function =
        real<decltype(dbus_message_new_method_call)>("dbus_message_new_method_call");
    // Callers must test for null before they append arguments or send, since the message functions
    // expect a real message.
    return function != nullptr ? function(destination, path, iface, method) : nullptr;
}

void dbus_message_unref(DBusMessage* message) {
    static auto* const function = real<decltype(dbus_message_unref)>("dbus_message_unref");
    if (function != nullptr) {
        function(message);
    }
}

// The two variadic functions go through the library's va_list forms.
dbus_bool_t dbus_message_get_args(DBusMessage* message, DBusError* error, int firstType, ...) {
    // C++ cannot pass a "..." on to another variadic function, so the looked-up type and name are
    // both those of the va_list form. The two must be changed together.
    static auto* const function =
        real<decltype(dbus_message_get_args_valist)>("dbus_message_get_args_valist");
    // Leaves before va_start, so there is no argument list to end on this path. The output
    // variables stay untouched, so callers may read them only after a true result.
    if (function == nullptr) {
        return FALSE;
    }
    va_list arguments;
    va_start(arguments, firstType);
    // The result is stored first because va_end has to run before the function returns. The
    // library reads type and address pairs until it meets DBUS_TYPE_INVALID, so a caller that
    // forgets it makes the library read past the arguments.
    const dbus_bool_t result = function(message, error, firstType, arguments);
    va_end(arguments);
    return result;
}

dbus_bool_t dbus_message_append_args(DBusMessage* message, int firstType, ...) {
    static auto* const function =
        real<decltype(dbus_message_append_args_valist)>("dbus_message_append_args_valist");
    if (function == nullptr) {
        return FALSE;
    }
    va_list arguments;
    va_start(arguments, firstType);
    // Here the pairs hold the addresses of values to copy into the message, again ended by
    // DBUS_TYPE_INVALID.
    const dbus_bool_t result = function(message, firstType, arguments);
    va_end(arguments);
    return result;
}

void dbus_message_iter_init_append(DBusMessage* message, DBusMessageIter* iterator) {
    static auto* const function =
        real<decltype(dbus_message_iter_init_append)>("dbus_message_iter_init_append");
    // Without the library the iterator stays uninitialised. showItemsRequest never gets that far,
    // because creating its message has already failed.
    if (function != nullptr) {
        function(message, iterator);
    }
}

dbus_bool_t dbus_message_iter_append_basic(DBusMessageIter* iterator, int type, const void* value) {
    static auto* const function =
        real<decltype(dbus_message_iter_append_basic)>("dbus_message_iter_append_basic");
    // value points at the item itself, so for a string it is the address of a char pointer. False
    // means that the item was not added, and the caller should discard the message.
    return function != nullptr && function(iterator, type, value);
}

dbus_bool_t dbus_message_iter_open_container(DBusMessageIter* iterator, int type, const char* signature,
                                             DBusMessageIter* sub) {
    static auto* const function =
        real<decltype(dbus_message_iter_open_container)>("dbus_message_iter_open_container");
    // sub is filled in by the library, so after a false result it must be neither appended to nor
    // closed.
    return function != nullptr && function(iterator, type, signature, sub);
}

dbus_bool_t dbus_message_iter_close_container(DBusMessageIter* iterator, DBusMessageIter* sub) {
    static auto* const function =
        real<decltype(dbus_message_iter_close_container)>("dbus_message_iter_close_container");
    // Until this succeeds the parent iterator must not be appended to; showItemsRequest closes its
    // list before it adds the startup id.
    return function != nullptr && function(iterator, sub);
}

void dbus_message_iter_abandon_container(DBusMessageIter* iterator, DBusMessageIter* sub) {
    static auto* const function =
        real<decltype(dbus_message_iter_abandon_container)>("dbus_message_iter_abandon_container");
    // Gives up a container that was opened but not finished. The message is incomplete afterwards
    // and fit only to be released, which showItemsRequest does by returning null.
    if (function != nullptr) {
        function(iterator, sub);
    }
}

} // extern "C"
