/*
 * Turns a compositor's outputs into display ids and mirror sets. Each reading makes roundtrips on
 * one kept connection, during which the static callbacks bring its entries up to date; layout()
 * then copies those that have a place. activeDisplayList() stores the whole result in last_, and
 * isInMirrorSet() answers from that copy without asking the compositor again. mutex_ is held
 * during a reading, so callers may wait for the compositor's answer.
 */
#include "WaylandOutputDisplays.h"

#include <algorithm>
#include <cstring>
#include <wayland-client.h>
#include <wayland-protocols/xdg-output-unstable-v1.h>

namespace framewell {

// The compositor's word on its outputs, kept up to date by its events. Lives on the thread that
// dispatches it.
struct WaylandOutputDisplays::Connection {
    // One output and what its events have told so far. The listeners hold its address, so it must
    // not move: the list keeps pointers, and growing it leaves the entries where they are.
    struct Entry {
        // The registry's number for the output, the only thing globalRemove() is given to find it
        // by.
        std::uint32_t global = 0;
        wl_output* output = nullptr;
        zxdg_output_v1* placement = nullptr;
        std::string name;
        bool placed = false; // xdg-output told a position and a size
        Output layout;
    };

    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    zxdg_output_manager_v1* manager = nullptr;
    std::vector<std::unique_ptr<Entry>> entries; // in the order announced

    ~Connection() {
        for (auto& entry : entries) {
            release(*entry);
        }
        if (manager) {
            zxdg_output_manager_v1_destroy(manager);
        }
        if (registry) {
            wl_registry_destroy(registry);
        }
        if (display) {
            wl_display_disconnect(display);
        }
    }

    // Frees the proxies but not the entry, which has no destructor of its own: whoever drops an
    // entry calls this first. From version 3 on, a release request also tells the compositor that
    // the output is no longer used; for older ones there is only the local destroy.
    static void release(Entry& entry) {
        if (entry.placement) {
            zxdg_output_v1_destroy(entry.placement);
        }
        if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(entry.output)) >=
            WL_OUTPUT_RELEASE_SINCE_VERSION) {
            wl_output_release(entry.output);
        } else {
            wl_output_destroy(entry.output);
        }
    }

    // Outputs and the manager may be announced in either order, so this is called when either
    // turns up. It does nothing until the manager is there, or when the placement has been made
    // already.
    void place(Entry& entry) {
        if (manager && !entry.placement) {
            static const zxdg_output_v1_listener listener{&logicalPosition, &logicalSize, &xdgDone, &xdgName,
                                                          &xdgDescription};
            entry.placement = zxdg_output_manager_v1_get_xdg_output(manager, entry.output);
            zxdg_output_v1_add_listener(entry.placement, &listener, &entry);
        }
    }

    // Outputs without a usable size are left out. One without a name is called after its registry
    // number, such as "output-7", so that it still gets an id.
    std::vector<Output> layout() const {
        std::vector<Output> list;
        for (const auto& entry : entries) {
            if (entry->placed) {
                Output output = entry->layout;
                output.name = entry->name.empty() ? "output-" + std::to_string(entry->global) : entry->name;
                list.push_back(output);
            }
        }
        return list;
    }

    static void global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                       std::uint32_t version) {
        auto* self = static_cast<Connection*>(data);
        if (std::strcmp(interface, wl_output_interface.name) == 0) {
            auto entry = std::make_unique<Entry>();
            entry->global = name;
            // Capped at version 4, the newest whose events the listener below has handlers for;
            // that version brings the name event. An older compositor's lower version is taken as
            // it is.
            entry->output = static_cast<wl_output*>(
                wl_registry_bind(registry, name, &wl_output_interface, std::min(version, 4u)));
            static const wl_output_listener listener{&geometry, &mode,       &outputDone,
                                                     &scale,    &outputName, &outputDescription};
            wl_output_add_listener(entry->output, &listener, entry.get());
            self->place(*entry);
            self->entries.push_back(std::move(entry));
        } else if (!self->manager && std::strcmp(interface, zxdg_output_manager_v1_interface.name) == 0) {
            self->manager = static_cast<zxdg_output_manager_v1*>(
                wl_registry_bind(registry, name, &zxdg_output_manager_v1_interface, std::min(version, 2u)));
            // Outputs announced before the manager get their placement now.
            for (auto& entry : self->entries) {
                self->place(*entry);
            }
        }
    }
    // The number may be that of a global which is no output; then no entry matches and nothing
    // changes.
    static void globalRemove(void* data, wl_registry*, std::uint32_t name) {
        auto* self = static_cast<Connection*>(data);
        std::erase_if(self->entries, [name](const std::unique_ptr<Entry>& entry) {
            if (entry->global != name) {
                return false;
            }
            release(*entry);
            return true;
        });
    }

    // The empty handlers have to be there: libwayland aborts when an event arrives whose listener
    // slot is null.
    static void geometry(void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                         std::int32_t, const char*, const char*, std::int32_t) {}
    static void mode(void*, wl_output*, std::uint32_t, std::int32_t, std::int32_t, std::int32_t) {}
    static void outputDone(void*, wl_output*) {}
    static void scale(void*, wl_output*, std::int32_t) {}
    // The name can come from here or from xdgName(), depending on the versions bound. Both write
    // the same field, and the last one told stays.
    static void outputName(void* data, wl_output*, const char* name) {
        static_cast<Entry*>(data)->name = name;
    }
    static void outputDescription(void*, wl_output*, const char*) {}

    // Stored at once, without waiting for a done event: layout() is called only after roundtrips,
    // not in the middle of a dispatch.
    static void logicalPosition(void* data, zxdg_output_v1*, std::int32_t x, std::int32_t y) {
        auto* entry = static_cast<Entry*>(data);
        entry->layout.x = x;
        entry->layout.y = y;
    }
    static void logicalSize(void* data, zxdg_output_v1*, std::int32_t width, std::int32_t height) {
        auto* entry = static_cast<Entry*>(data);
        entry->layout.width = width;
        entry->layout.height = height;
        // Worked out anew with each size, so an output that is later told as 0 by 0 drops out of
        // layout() until it gets a size again.
        entry->placed = width > 0 && height > 0;
    }
    static void xdgDone(void*, zxdg_output_v1*) {}
    static void xdgName(void* data, zxdg_output_v1*, const char* name) {
        static_cast<Entry*>(data)->name = name;
    }
    static void xdgDescription(void*, zxdg_output_v1*, const char*) {}

    // Connects and reads the outputs; nothing, with `error` set, when no compositor answers or it does not
    // place its outputs.
    static std::unique_ptr<Connection> open(const std::string& displayName, std::int32_t& error) {
        auto connection = std::make_unique<Connection>();
        connection->display = wl_display_connect(displayName.empty() ? nullptr : displayName.c_str());
        if (!connection->display) {
            error = noCompositorError;
            return nullptr;
        }
        static const wl_registry_listener listener{&global, &globalRemove};
        connection->registry = wl_display_get_registry(connection->display);
        wl_registry_add_listener(connection->registry, &listener, connection.get());
        // The globals; then each output's description, which answers its bind.
        for (int round = 0; round < 2; ++round) {
            if (wl_display_roundtrip(connection->display) < 0) {
                error = queryFailedError;
                return nullptr;
            }
        }
        // Tested only after both rounds. A compositor that has the manager but no outputs at the
        // moment is not an error: the list is then empty.
        if (!connection->manager) {
            error = noLayoutError;
            return nullptr;
        }
        error = 0;
        return connection;
    }
};

std::set<std::string> WaylandOutputDisplays::mirrored(const std::vector<Output>& outputs) {
    std::set<std::string> names;
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        for (std::size_t j = i + 1; j < outputs.size(); ++j) {
            const Output& a = outputs[i];
            const Output& b = outputs[j];
            // Strict comparisons, so touching edges do not count. With a at x 0, 1920 wide, and b
            // at x 1920, b.x < a.x + a.width is 1920 < 1920 and fails: side by side. With b at x
            // 1900 in the same row, all four hold and both names go in.
            if (a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height) {
                names.insert(a.name);
                names.insert(b.name);
            }
        }
    }
    return names;
}

DisplayId WaylandOutputDisplays::idOf(const std::string& name) {
    std::uint32_t hash = 2166136261u; // FNV-1a
    // Unsigned, so that a byte above 127 in a name changes only the low eight bits before the
    // multiplication. A signed char would be extended and flip the upper bits as well.
    for (unsigned char c : name) {
        hash = (hash ^ c) * 16777619u;
    }
    // 0 is never given out as an id; a hash of 0 becomes 1.
    return hash == 0 ? 1 : hash;
}

// Makes a connection just for the question and closes it on return. The reason for a failure is
// dropped.
bool WaylandOutputDisplays::offeredAt(const std::string& displayName) {
    std::int32_t error = 0;
    return Connection::open(displayName, error) != nullptr;
}

WaylandOutputDisplays::WaylandOutputDisplays(std::string displayName) : displayName_(std::move(displayName)) {
}

WaylandOutputDisplays::~WaylandOutputDisplays() = default;

ActiveDisplayList WaylandOutputDisplays::activeDisplayList(std::uint32_t maxCount) {
    std::lock_guard lock(mutex_);
    Configuration configuration;
    const std::vector<Output> outputs = readLocked(configuration.error);
    for (const Output& output : outputs) {
        configuration.displays.push_back(idOf(output.name));
    }
    for (const std::string& name : mirrored(outputs)) {
        configuration.mirrored.insert(idOf(name));
    }
    // Stored after a failed reading too: its lists are then empty, and isInMirrorSet() says false
    // for every id until the next reading.
    last_ = configuration;
    ActiveDisplayList list{.error = configuration.error, .ids = {}};
    // maxCount shortens only the returned list. With three outputs and a maxCount of 2, two ids
    // are returned, while last_ keeps all three and the mirror set computed from them.
    list.ids.assign(configuration.displays.begin(),
                    configuration.displays.begin() +
                        std::min<std::size_t>(maxCount, configuration.displays.size()));
    return list;
}

bool WaylandOutputDisplays::isInMirrorSet(DisplayId display) {
    if (!last_) {
        // Takes mutex_ itself, so it has to come before the lock below. A count of 0 returns no
        // ids but still fills last_.
        activeDisplayList(0);
    }
    std::lock_guard lock(mutex_);
    return last_->mirrored.contains(display);
}

// Leaves last_ alone, so a call between a scan's two steps does not change what isInMirrorSet()
// answers. An empty list can mean a failed reading as well as no placed outputs, since the error
// is dropped.
std::vector<WaylandOutputDisplays::Output> WaylandOutputDisplays::outputs() {
    std::lock_guard lock(mutex_);
    std::int32_t error = 0;
    return readLocked(error);
}

// Expects mutex_ to be held by the caller.
std::vector<WaylandOutputDisplays::Output> WaylandOutputDisplays::readLocked(std::int32_t& error) {
    // A roundtrip brings in whatever changed since the last one (outputs that came or went, new places);
    // a second one the descriptions of outputs that came. A failed one is a compositor that went away (or
    // restarted), asked again on a new connection.
    if (connection_ &&
        (wl_display_roundtrip(connection_->display) < 0 || wl_display_roundtrip(connection_->display) < 0)) {
        connection_.reset();
    }
    // Cleared here because on a kept connection nothing else writes it; open() sets it again if a
    // new one fails. A reading tries to connect once at most.
    error = 0;
    if (!connection_) {
        connection_ = Connection::open(displayName_, error);
    }
    if (!connection_) {
        return {};
    }
    return connection_->layout();
}

} // namespace framewell
