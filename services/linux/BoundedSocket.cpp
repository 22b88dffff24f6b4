/*
 * Runs one stream connection against a single deadline that all its steps share, so a slow connect
 * leaves less time for what follows. connect() makes the descriptor; send() and receive() then try
 * the system call first and sleep in await() only when the kernel says it would block. The object
 * owns the descriptor until release() gives it up or the destructor closes it.
 */
#include "BoundedSocket.h"

#include <cerrno>
#include <poll.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace framewell {

BoundedSocket::~BoundedSocket() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

bool BoundedSocket::await(short events) const {
    for (;;) {
        // Worked out afresh on each pass, so a signal that interrupts poll() does not restart the
        // full wait. Rounding up matters at the end: with 0.4 ms left, truncation would give 0 and
        // report a timeout too early, while ceil polls for 1 ms.
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline_ - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd wanted{.fd = fd_, .events = events, .revents = 0};
        const int ready = ::poll(&wanted, 1, static_cast<int>(left.count()));
        if (ready > 0) {
            return true; // also on an error or a hang-up, which the next call then tells
        }
        if (ready < 0 && errno != EINTR) {
            return false;
        }
    }
}

BoundedSocket::Connect BoundedSocket::connect(const sockaddr* address, socklen_t length) {
    fd_ = ::socket(address->sa_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd_ < 0) {
        return Connect::failed;
    }
    for (;;) {
        if (::connect(fd_, address, length) == 0) {
            return Connect::connected;
        }
        const int error = errno;
        if (error == EINTR) {
            continue;
        }
        // Once the deadline has passed, EAGAIN falls through to the switch below and becomes
        // timedOut.
        if (error == EAGAIN && std::chrono::steady_clock::now() < deadline_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        if (error == EINPROGRESS) {
            if (!await(POLLOUT)) {
                return Connect::timedOut;
            }
            int result = 0;
            socklen_t size = sizeof result;
            // Writability only says that the attempt has ended; SO_ERROR tells how, with 0 for
            // success.
            if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &result, &size) != 0) {
                return Connect::failed;
            }
            if (result == 0) {
                return Connect::connected;
            }
            return result == ECONNREFUSED ? Connect::refused : Connect::failed;
        }
        switch (error) {
        case EAGAIN:
            return Connect::timedOut;
        case ENOENT:
        case ENOTDIR:
            return Connect::noSuchName;
        case ECONNREFUSED:
            return Connect::refused;
        default:
            return Connect::failed;
        }
    }
}

int BoundedSocket::release() {
    // Leaving -1 behind keeps the destructor from closing a descriptor that now belongs to the
    // caller.
    return std::exchange(fd_, -1);
}

bool BoundedSocket::send(std::string_view bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL: a peer that hung up is an answer, not a SIGPIPE.
        const ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent > 0) {
            // The kernel may take only part: if it accepts 4 of 10 bytes, the next pass sends the
            // other 6.
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        } else if (sent < 0 && errno == EINTR) {
            continue;
        } else if (sent < 0 && errno == EAGAIN) {
            if (!await(POLLOUT)) {
                return false;
            }
        } else {
            return false;
        }
    }
    return true;
}

std::string BoundedSocket::receive(std::size_t count) {
    std::string bytes(count, '\0');
    std::size_t got = 0;
    while (got < count) {
        const ssize_t n = ::recv(fd_, bytes.data() + got, count - got, 0);
        if (n > 0) {
            got += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            if (!await(POLLIN)) {
                break;
            }
        } else {
            break; // the peer hung up, or an error
        }
    }
    // Cuts off the unused zero bytes, so the size tells the caller how much arrived: 8 of 32 bytes
    // gives a string of 8.
    bytes.resize(got);
    return bytes;
}

} // namespace framewell
