#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <sys/socket.h>

namespace framewell {

// One stream connection whose every step ends by a deadline: what a look at a display server needs
// before anything waits on it, since a socket may take the connection and never answer, or keep it
// waiting in a backlog that is full. Non-blocking throughout; closed when the object goes. One thread.
class BoundedSocket {
public:
    enum class Connect {
        connected,
        noSuchName, // no socket under that name (ENOENT, ENOTDIR)
        refused,    // a name that nobody listens on (ECONNREFUSED)
        timedOut,   // the deadline passed first: a backlog that stayed full, a host that did not answer
        failed,     // any other error
    };

    explicit BoundedSocket(std::chrono::steady_clock::time_point deadline) : deadline_(deadline) {}
    ~BoundedSocket();
    BoundedSocket(const BoundedSocket&) = delete;
    BoundedSocket& operator=(const BoundedSocket&) = delete;

    // Connects to `address` (a local or an Internet address), once; a local listener whose backlog is
    // full is tried again every 20 ms, since nothing tells when it takes a connection.
    Connect connect(const sockaddr* address, socklen_t length);
    // All of `bytes`, or false (the peer hung up, or the deadline passed first).
    bool send(std::string_view bytes);
    // Up to `count` bytes, fewer when the peer hung up or the deadline passed first.
    std::string receive(std::size_t count);
    // Hands the connection (non-blocking) to a library that speaks the protocol, which closes it; -1
    // without one. The object is done with it.
    int release();

private:
    // Whether `events` came before the deadline.
    bool await(short events) const;

    std::chrono::steady_clock::time_point deadline_;
    int fd_ = -1;
};

} // namespace framewell
