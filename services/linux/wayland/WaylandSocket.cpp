#include "WaylandSocket.h"

#include "services/linux/BoundedSocket.h"

#include <cstdint>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>

namespace framewell {

std::optional<std::string> WaylandSocket::path(std::string_view displayName, std::string_view runtimeDir) {
    std::string name(displayName.empty() ? "wayland-0" : displayName);
    // An absolute name needs no runtime folder. Otherwise "wayland-1" in "/run/user/1000" gives
    // "/run/user/1000/wayland-1".
    if (name.front() == '/') {
        return name;
    }
    if (runtimeDir.empty()) {
        return std::nullopt;
    }
    std::string joined(runtimeDir);
    if (joined.back() != '/') {
        joined += '/';
    }
    return joined + name;
}

WaylandSocket::State WaylandSocket::probe(const std::string& path, std::chrono::milliseconds within) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path) {
        return State::unusable;
    }
    std::memcpy(address.sun_path, path.data(), path.size());
    BoundedSocket socket(std::chrono::steady_clock::now() + within);
    switch (socket.connect(reinterpret_cast<const sockaddr*>(&address), sizeof address)) {
    case BoundedSocket::Connect::connected:
        break;
    case BoundedSocket::Connect::noSuchName:
        return State::noSocket;
    case BoundedSocket::Connect::refused:
        return State::notListening;
    case BoundedSocket::Connect::timedOut:
        return State::silent;
    case BoundedSocket::Connect::failed:
        return State::unusable;
    }
    // wl_display (object 1) request 0, sync, with the new callback's id 2: a message of 12 bytes, in the
    // host's byte order as the whole wire protocol. A compositor answers with the callback's done event
    // and wl_display's delete_id (or an error), each from object 1 or 2 and at least its 8-byte header.
    const std::uint32_t sync[3] = {1, (12u << 16) | 0u, 2};
    if (!socket.send(std::string_view(reinterpret_cast<const char*>(sync), sizeof sync))) {
        return State::silent;
    }
    const std::string answer = socket.receive(8);
    if (answer.size() < 8) {
        return State::silent;
    }
    std::uint32_t header[2];
    std::memcpy(header, answer.data(), sizeof header);
    return (header[0] == 1 || header[0] == 2) && (header[1] >> 16) >= 8 ? State::answers : State::silent;
}

std::string WaylandSocket::describe(State state, const std::string& path) {
    switch (state) {
    case State::answers:
        return "a compositor answers at " + path;
    case State::noSocket:
        return "no socket at " + path;
    case State::notListening:
        return "no compositor listens on " + path;
    case State::silent:
        return "no compositor answers on " + path;
    case State::unusable:
        break;
    }
    return "cannot connect to " + path;
}

} // namespace framewell
