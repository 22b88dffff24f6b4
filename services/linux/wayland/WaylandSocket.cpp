/*
 * Tells why a Wayland client could or could not connect. path() only joins strings, probe() tries
 * a real connect and sorts its errno into a State, and describe() puts that into words.
 */
#include "WaylandSocket.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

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

WaylandSocket::State WaylandSocket::probe(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path needs room for its terminating zero: sun_path has 108 bytes on Linux, so 107
    // characters fit and 108 do not. The zeroed address supplies that zero.
    if (path.empty() || path.size() >= sizeof address.sun_path) {
        return State::unusable;
    }
    std::memcpy(address.sun_path, path.data(), path.size());
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return State::unusable;
    }
    // A local connect is made or refused at once; it waits only for a listener whose backlog is full,
    // which is a compositor that is there.
    int result = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    // Saved before close(), which may overwrite errno. It means something only when connect
    // failed, so result is tested first.
    int error = errno;
    ::close(fd);
    if (result == 0 || error == EAGAIN) {
        return State::answers;
    }
    if (error == ENOENT || error == ENOTDIR) {
        return State::noSocket;
    }
    if (error == ECONNREFUSED) {
        return State::notListening;
    }
    return State::unusable;
}

std::string WaylandSocket::describe(State state, const std::string& path) {
    switch (state) {
    case State::answers:
        return "a compositor answers at " + path;
    case State::noSocket:
        return "no socket at " + path;
    case State::notListening:
        return "no compositor listens on " + path;
    case State::unusable:
        break;
    }
    return "cannot connect to " + path;
}

} // namespace framewell
