#include "X11Socket.h"

#include "services/linux/BoundedSocket.h"

#include <charconv>
#include <cstring>
#include <memory>
#include <netdb.h>
#include <optional>
#include <string_view>
#include <sys/un.h>

namespace framewell {

namespace {

struct DisplayAddress {
    std::string protocol; // "", "unix", "tcp", "inet" or "inet6"
    std::string host;
    int display = 0;
};

std::optional<int> number(std::string_view text) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty() || value < 0) {
        return std::nullopt;
    }
    return value;
}

std::optional<DisplayAddress> parse(std::string_view name) {
    DisplayAddress address;
    if (name.empty() || name.front() == '/') {
        return std::nullopt; // a socket's path, which only some XCB builds read
    }
    if (const auto slash = name.rfind('/'); slash != std::string_view::npos) {
        address.protocol = std::string(name.substr(0, slash));
        name.remove_prefix(slash + 1);
    }
    const auto colon = name.rfind(':');
    if (colon == std::string_view::npos) {
        return std::nullopt;
    }
    address.host = std::string(name.substr(0, colon));
    if (address.host.starts_with('[')) {
        return std::nullopt;
    }
    std::string_view display = name.substr(colon + 1);
    if (const auto dot = display.find('.'); dot != std::string_view::npos) {
        if (!number(display.substr(dot + 1))) {
            return std::nullopt;
        }
        display = display.substr(0, dot);
    }
    const auto parsed = number(display);
    const bool knownProtocol = address.protocol.empty() || address.protocol == "unix" ||
                               address.protocol == "tcp" || address.protocol == "inet" ||
                               address.protocol == "inet6";
    if (!parsed || *parsed > 65535 - 6000 || !knownProtocol) {
        return std::nullopt;
    }
    address.display = *parsed;
    return address;
}

X11Socket::State stateOf(BoundedSocket::Connect connect) {
    switch (connect) {
    case BoundedSocket::Connect::connected:
        return X11Socket::State::answers;
    case BoundedSocket::Connect::timedOut:
        return X11Socket::State::silent;
    case BoundedSocket::Connect::noSuchName:
    case BoundedSocket::Connect::refused:
    case BoundedSocket::Connect::failed:
        break;
    }
    return X11Socket::State::unreachable;
}

// A connection setup in the little-endian byte order ('l'), protocol 11.0, with no authorization: the
// server answers its first byte with 0 (refused), 1 (accepted) or 2 (authenticate further).
X11Socket::State setUp(BoundedSocket& socket) {
    const char request[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    if (!socket.send(std::string_view(request, sizeof request))) {
        return X11Socket::State::unreachable;
    }
    const std::string answer = socket.receive(1);
    if (answer.empty()) {
        return X11Socket::State::silent;
    }
    return static_cast<unsigned char>(answer[0]) <= 2 ? X11Socket::State::answers
                                                      : X11Socket::State::unreachable;
}

X11Socket::State probeLocal(int display, std::chrono::steady_clock::time_point deadline) {
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(display);
    // Linux's abstract name first, as XCB tries it; the socket file when that has no listener.
    for (bool abstract : {true, false}) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path + (abstract ? 1 : 0), path.data(), path.size());
        const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
        BoundedSocket socket(deadline);
        const BoundedSocket::Connect connect =
            socket.connect(reinterpret_cast<const sockaddr*>(&address), length);
        if (abstract &&
            (connect == BoundedSocket::Connect::noSuchName || connect == BoundedSocket::Connect::refused)) {
            continue;
        }
        const X11Socket::State state = stateOf(connect);
        return state == X11Socket::State::answers ? setUp(socket) : state;
    }
    return X11Socket::State::unreachable;
}

X11Socket::State probeTcp(const DisplayAddress& display, std::chrono::steady_clock::time_point deadline) {
    addrinfo hints{};
    hints.ai_family = display.protocol == "inet"    ? AF_INET
                      : display.protocol == "inet6" ? AF_INET6
                                                    : AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(6000 + display.display);
    if (::getaddrinfo(display.host.c_str(), port.c_str(), &hints, &found) != 0) {
        return X11Socket::State::unreachable;
    }
    std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> addresses(found, &::freeaddrinfo);
    X11Socket::State state = X11Socket::State::unreachable;
    for (const addrinfo* each = found; each != nullptr; each = each->ai_next) {
        BoundedSocket socket(deadline);
        state = stateOf(socket.connect(each->ai_addr, each->ai_addrlen));
        if (state == X11Socket::State::answers) {
            return setUp(socket);
        }
        if (state == X11Socket::State::silent) {
            return state; // the deadline is spent
        }
    }
    return state;
}

} // namespace

X11Socket::State X11Socket::probe(const std::string& displayName, std::chrono::milliseconds within) {
    const auto address = parse(displayName);
    if (!address) {
        return State::cannotTell;
    }
    const auto deadline = std::chrono::steady_clock::now() + within;
    // No host, the host "unix" or the protocol "unix" is the local socket; XCB reads them so.
    if (address->host.empty() || address->host == "unix" || address->protocol == "unix") {
        return probeLocal(address->display, deadline);
    }
    return probeTcp(*address, deadline);
}

} // namespace framewell
