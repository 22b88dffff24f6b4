/*
 * Asks a Wayland compositor for an activation token over a short-lived connection. The request
 * connects, lists the compositor's globals in one round trip, binds xdg-activation, then commits a
 * token request and waits for its answer. Listener callbacks store what arrives in a Request or
 * Sync on the caller's stack, and dispatchUntil runs them on the calling thread until the awaited
 * value is there. One deadline, set at the start, covers every wait.
 */
#include "WaylandActivationToken.h"

#include "services/linux/BoundedSocket.h"
#include "WaylandSocket.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/un.h>
#include <unistd.h>
#include <wayland-client.h>
#include <wayland-protocols/xdg-activation-v1.h>

namespace framewell {

namespace {

using Clock = std::chrono::steady_clock;

// Owns the connection and the objects made on it, and is the `data` pointer of their listeners, so
// it must stay at one address while events are dispatched. The destructor releases whatever was
// made before an early return; the display goes last, because the other objects belong to it.
struct Request {
    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    xdg_activation_v1* activation = nullptr;
    xdg_activation_token_v1* token = nullptr;
    // Empty until the done event arrives, so "no answer yet" differs from an answer with an empty
    // token.
    std::optional<std::string> value;

    ~Request() {
        if (token) {
            xdg_activation_token_v1_destroy(token);
        }
        if (activation) {
            xdg_activation_v1_destroy(activation);
        }
        if (registry) {
            wl_registry_destroy(registry);
        }
        if (display) {
            wl_display_disconnect(display);
        }
    }

    static void global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                       std::uint32_t) {
        auto* self = static_cast<Request*>(data);
        // Binds the first match only, at version 1, the lowest version there is, whatever higher
        // one the compositor announces.
        if (!self->activation && std::strcmp(interface, xdg_activation_v1_interface.name) == 0) {
            self->activation = static_cast<xdg_activation_v1*>(
                wl_registry_bind(registry, name, &xdg_activation_v1_interface, 1));
        }
    }
    // Does nothing, but libwayland calls through the listener's table, so the slot needs a
    // function.
    static void globalRemove(void*, wl_registry*, std::uint32_t) {}
    static void done(void* data, xdg_activation_token_v1*, const char* token) {
        static_cast<Request*>(data)->value = std::string(token ? token : "");
    }
};

struct Sync {
    bool done = false;
    static void callback(void* data, wl_callback* callback, std::uint32_t) {
        static_cast<Sync*>(data)->done = true;
        // A wl_callback fires once, so it is destroyed here, when it fires.
        wl_callback_destroy(callback);
    }
};

// Dispatches the display's events until `finished` holds or `deadline` passes; false on the deadline or
// a broken connection. A compositor that does not answer never holds the launch longer than that.
template <typename Finished>
bool dispatchUntil(wl_display* display, Clock::time_point deadline, Finished finished) {
    const int fd = wl_display_get_fd(display);
    while (!finished()) {
        // Preparing to read fails while events are still queued, so these are dispatched first.
        // Polling with events queued could wait for data that has already been read.
        while (wl_display_prepare_read(display) != 0) {
            if (wl_display_dispatch_pending(display) < 0) {
                return false;
            }
        }
        // The dispatching just above may have met the condition, and no further event need come.
        // Each successful prepare must be paired with a read or a cancel, hence the cancel on
        // every way out before the read.
        if (finished()) {
            wl_display_cancel_read(display);
            return true;
        }
        // EAGAIN means that the socket's buffer is full, not that the connection broke: the rest
        // stays queued and is flushed on the next turn.
        if (wl_display_flush(display) < 0 && errno != EAGAIN) {
            wl_display_cancel_read(display);
            return false;
        }
        // Rounded up, so that 0.3 ms left polls for 1 ms instead of counting as expired. A value
        // of zero or less must not reach poll, which takes a negative timeout as endless.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd ready{.fd = fd, .events = POLLIN, .revents = 0};
        if (left <= 0 || ::poll(&ready, 1, static_cast<int>(left)) <= 0 || !(ready.revents & POLLIN)) {
            wl_display_cancel_read(display);
            return false;
        }
        if (wl_display_read_events(display) < 0 || wl_display_dispatch_pending(display) < 0) {
            return false;
        }
    }
    return true;
}

// A round trip: every event the compositor sent before answering it has been dispatched.
bool roundtrip(wl_display* display, Clock::time_point deadline) {
    Sync sync;
    static const wl_callback_listener listener{&Sync::callback};
    wl_callback* callback = wl_display_sync(display);
    wl_callback_add_listener(callback, &listener, &sync);
    if (!dispatchUntil(display, deadline, [&] { return sync.done; })) {
        // The callback still points at `sync` on this stack frame, so it must not outlive the
        // function.
        wl_callback_destroy(callback);
        return false;
    }
    return true;
}

} // namespace

// A connection to the compositor at `displayName`, made by the deadline: a compositor that is stopped
// with its backlog full would hold libwayland's own connect for ever.
wl_display* connectBy(const std::string& displayName, Clock::time_point deadline) {
    const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR");
    std::optional<std::string> path = WaylandSocket::path(displayName, runtimeDir ? runtimeDir : "");
    sockaddr_un address{};
    // A path that fills sun_path leaves no room for the terminating null, so it is refused, not
    // cut.
    if (!path || path->size() >= sizeof address.sun_path) {
        return nullptr;
    }
    address.sun_family = AF_UNIX;
    path->copy(address.sun_path, path->size());
    BoundedSocket socket(deadline);
    // Counts the family field, the path and its null: "/run/user/1000/wayland-0" has 24
    // characters, which with a 2-byte family gives 27.
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path->size() + 1);
    if (socket.connect(reinterpret_cast<const sockaddr*>(&address), length) !=
        BoundedSocket::Connect::connected) {
        return nullptr;
    }
    const int fd = socket.release();
    wl_display* display = wl_display_connect_to_fd(fd);
    if (!display) {
        ::close(fd);
    }
    return display;
}

std::optional<std::string> WaylandActivationToken::request(std::string_view appId,
                                                           const std::string& displayName,
                                                           std::chrono::milliseconds wait) {
    // Shared by all steps: with 500 ms, a connect of 100 ms and a round trip of 150 ms leave 250
    // ms for the token.
    const auto deadline = Clock::now() + wait;
    Request request;
    const char* fromEnvironment = std::getenv("WAYLAND_DISPLAY");
    request.display = connectBy(
        displayName.empty() && fromEnvironment ? std::string(fromEnvironment) : displayName, deadline);
    if (!request.display) {
        return std::nullopt;
    }
    static const wl_registry_listener registryListener{&Request::global, &Request::globalRemove};
    request.registry = wl_display_get_registry(request.display);
    wl_registry_add_listener(request.registry, &registryListener, &request);
    // The globals are sent in answer to the registry request, ahead of the sync's reply, so an
    // `activation` still null after the round trip means that none was announced.
    if (!roundtrip(request.display, deadline) || !request.activation) {
        return std::nullopt;
    }
    static const xdg_activation_token_v1_listener tokenListener{&Request::done};
    request.token = xdg_activation_v1_get_activation_token(request.activation);
    xdg_activation_token_v1_add_listener(request.token, &tokenListener, &request);
    // A string_view need not end in a null, which the C call requires.
    const std::string id(appId);
    xdg_activation_token_v1_set_app_id(request.token, id.c_str());
    xdg_activation_token_v1_commit(request.token);
    // The commit ends the setup, so the application id has to be set before it. An empty token is
    // treated like no answer.
    if (!dispatchUntil(request.display, deadline, [&] { return request.value.has_value(); }) ||
        request.value->empty()) {
        return std::nullopt;
    }
    return request.value;
}

} // namespace framewell
