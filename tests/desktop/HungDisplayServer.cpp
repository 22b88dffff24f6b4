/*
 * Offers Unix sockets on which a display client gets stuck, at a path or under a free X display
 * number. Both factories bind a socket and hand it to listen, which either leaves it silent, fills
 * its backlog with connections of its own, or starts a thread that sends the beginning of an
 * answer. The descriptors gathered in held_ stay open until the destructor, which first ends the
 * thread and then closes them.
 */
#include "HungDisplayServer.h"

#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace framewell::testing {

namespace {

// A local stream socket bound to `name`, a path or (abstract) a name without a file; -1 when taken.
int bound(const std::string& name, bool abstract) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // One byte is kept for the leading zero of an abstract name or the closing zero of a path.
    // With the 108 bytes of Linux, 106 characters is the longest name accepted.
    if (name.size() + 1 >= sizeof address.sun_path) {
        return -1;
    }
    std::memcpy(address.sun_path + (abstract ? 1 : 0), name.data(), name.size());
    // The exact length matters for an abstract name: zeros after it would count as part of the
    // name, and a client would not find the socket.
    const auto length =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name.size() + (abstract ? 1 : 0));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

std::unique_ptr<HungDisplayServer> HungDisplayServer::atPath(const std::filesystem::path& path, Kind kind) {
    std::unique_ptr<HungDisplayServer> server(new HungDisplayServer());
    server->listener_ = bound(path.string(), false);
    return server->listen(kind) ? std::move(server) : nullptr;
}

std::unique_ptr<HungDisplayServer> HungDisplayServer::x11Display(Kind kind) {
    // A socket file or a lock file means that the number is in use, and so does a failed bind of
    // the abstract name.
    for (int n = 900; n < 1000; ++n) {
        const std::string file = "/tmp/.X11-unix/X" + std::to_string(n);
        struct stat info {};
        if (::stat(file.c_str(), &info) == 0 ||
            ::stat(("/tmp/.X" + std::to_string(n) + "-lock").c_str(), &info) == 0) {
            continue;
        }
        std::unique_ptr<HungDisplayServer> server(new HungDisplayServer());
        server->listener_ = bound(file, true);
        if (server->listener_ < 0) {
            continue; // another test's, or another server's
        }
        server->display_ = ":" + std::to_string(n);
        return server->listen(kind) ? std::move(server) : nullptr;
    }
    return nullptr;
}

bool HungDisplayServer::listen(Kind kind) {
    if (listener_ < 0 || ::listen(listener_, kind == Kind::fullBacklog ? 0 : 16) != 0) {
        return false;
    }
    if (kind == Kind::fullBacklog) {
        // Connections that nobody takes, until the next one would have to wait.
        sockaddr_un address{};
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        for (int i = 0; i < 64; ++i) {
            // Non-blocking, so that on Linux a full backlog shows as EAGAIN where a plain connect
            // would wait.
            const int client = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            if (::connect(client, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
                ::close(client);
                return errno == EAGAIN;
            }
            held_.push_back(client);
        }
        return false;
    }
    if (kind == Kind::stallsAfterSetupHeader) {
        answering_ = std::thread([this] { stall(); });
    }
    return true;
}

// Each connection gets the first 8 bytes of a successful setup answer, which announce 400 bytes more
// that never come.
void HungDisplayServer::stall() {
    while (!stop_) {
        pollfd waiting{.fd = listener_, .events = POLLIN, .revents = 0};
        // Waiting in short turns lets the thread notice stop_ when no client comes.
        if (::poll(&waiting, 1, 50) <= 0) {
            continue;
        }
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            continue;
        }
        held_.push_back(client);
        char request[12];
        pollfd asked{.fd = client, .events = POLLIN, .revents = 0};
        if (::poll(&asked, 1, 5000) > 0 && ::read(client, request, sizeof request) > 0) {
            // The last two bytes give the length in units of four bytes, low byte first: 100 * 4 =
            // 400.
            const char header[8] = {1, 0, 11, 0, 0, 0, 100, 0};
            [[maybe_unused]] ssize_t sent = ::write(client, header, sizeof header);
        }
    }
}

HungDisplayServer::~HungDisplayServer() {
    stop_ = true;
    if (answering_.joinable()) {
        // The thread adds to held_ without a lock, so it must have ended before the list is
        // walked.
        answering_.join();
    }
    for (int fd : held_) {
        ::close(fd);
    }
    if (listener_ >= 0) {
        ::close(listener_);
    }
}

} // namespace framewell::testing
