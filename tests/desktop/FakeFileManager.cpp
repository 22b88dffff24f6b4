// A stand-in file manager for the reveal tests: owns org.freedesktop.FileManager1 on the session bus
// ($DBUS_SESSION_BUS_ADDRESS, or the bus that started it), prints "ready", and writes each ShowItems call to
// OUTPUT (one URI per line, then "startup-id=" and the id) before answering it.
//
//   framewell_fake_file_manager OUTPUT [--fail]
//
// --fail answers every call with an error, as a broken file manager would.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dbus/dbus.h>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT [--fail]\n", argv[0]);
        return 2;
    }
    const std::string output = argv[1];
    const bool fail = argc > 2 && std::strcmp(argv[2], "--fail") == 0;
    DBusError error;
    dbus_error_init(&error);
    // Started by the bus (activation), it is told the bus's address in DBUS_STARTER_ADDRESS.
    DBusConnection* bus =
        dbus_bus_get(std::getenv("DBUS_STARTER_ADDRESS") ? DBUS_BUS_STARTER : DBUS_BUS_SESSION, &error);
    if (!bus) {
        std::fprintf(stderr, "no session bus: %s\n", error.message);
        return 3;
    }
    if (dbus_bus_request_name(bus, "org.freedesktop.FileManager1", DBUS_NAME_FLAG_DO_NOT_QUEUE, &error) !=
        DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER) {
        std::fprintf(stderr, "name taken\n");
        return 4;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    // A call that arrived while the name was being requested is already queued: handle the queue first.
    do {
        while (DBusMessage* message = dbus_connection_pop_message(bus)) {
            if (dbus_message_is_method_call(message, "org.freedesktop.FileManager1", "ShowItems")) {
                std::string record;
                DBusMessageIter arguments;
                DBusMessageIter list;
                if (dbus_message_iter_init(message, &arguments) &&
                    dbus_message_iter_get_arg_type(&arguments) == DBUS_TYPE_ARRAY) {
                    dbus_message_iter_recurse(&arguments, &list);
                    while (dbus_message_iter_get_arg_type(&list) == DBUS_TYPE_STRING) {
                        const char* uri = nullptr;
                        dbus_message_iter_get_basic(&list, &uri);
                        record += std::string(uri) + "\n";
                        dbus_message_iter_next(&list);
                    }
                    dbus_message_iter_next(&arguments);
                    if (dbus_message_iter_get_arg_type(&arguments) == DBUS_TYPE_STRING) {
                        const char* startup = nullptr;
                        dbus_message_iter_get_basic(&arguments, &startup);
                        record += "startup-id=" + std::string(startup) + "\n";
                    }
                }
                if (FILE* f = std::fopen(output.c_str(), "ab")) {
                    std::fwrite(record.data(), 1, record.size(), f);
                    std::fclose(f);
                }
                DBusMessage* reply =
                    fail ? dbus_message_new_error(message, "org.freedesktop.DBus.Error.Failed", "cannot show")
                         : dbus_message_new_method_return(message);
                dbus_connection_send(bus, reply, nullptr);
                dbus_connection_flush(bus);
                dbus_message_unref(reply);
            }
            dbus_message_unref(message);
        }
    } while (dbus_connection_read_write(bus, -1));
    return 0;
}
