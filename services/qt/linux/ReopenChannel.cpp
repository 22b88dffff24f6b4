/*
 * Listens on a Unix socket for reopen requests, each one line ended by a newline, and hands each
 * decoded request to onReopen. acceptPending() takes connections and readFrom() collects their
 * bytes until a request is whole; every connection ends in drop(), whether answered, broken,
 * expired or pushed out. Everything is non-blocking and driven by socket notifiers and two timers.
 * connections_ is kept oldest first, which the deadline handling relies on.
 */
#include "ReopenChannel.h"

#include "services/linux/instance/ReopenRequest.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <QSocketNotifier>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace framewell {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int backlog = 16;
// Accepts per wake-up, so that a flood cannot hold the main thread in one turn of the event loop.
constexpr int acceptsPerTurn = 32;

} // namespace

// Has no destructor to close fd: a connection must leave through drop(), or its descriptor leaks.
struct ReopenChannel::Connection {
    int fd = -1;
    Clock::time_point deadline;
    std::string received;
    std::unique_ptr<QSocketNotifier> notifier;
};

ReopenChannel::ReopenChannel(std::string socketPath) : path_(std::move(socketPath)) {
    resumeAccepting_.setSingleShot(true);
    QObject::connect(&resumeAccepting_, &QTimer::timeout, [this] {
        listenNotifier_->setEnabled(true);
        acceptPending();
    });
    deadline_.setSingleShot(true);
    deadline_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&deadline_, &QTimer::timeout, [this] { dropExpired(); });
}

ReopenChannel::~ReopenChannel() {
    while (!connections_.empty()) {
        drop(*connections_.front());
    }
    if (listener_ < 0) {
        return;
    }
    listenNotifier_.reset();
    ::close(listener_);
    // The file is removed only if it is still a socket with the inode recorded in listen(), so one
    // that something else has since put at this path stays.
    struct stat info {};
    if (::lstat(path_.c_str(), &info) == 0 && S_ISSOCK(info.st_mode) && info.st_ino == socketInode_) {
        ::unlink(path_.c_str());
    }
}

bool ReopenChannel::listen(std::string& problem) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Leaves room for the terminating zero, which the zeroed address supplies: Linux has 108 bytes
    // here, so a path of 107 fits and one of 108 is refused.
    if (path_.size() >= sizeof address.sun_path) {
        problem = "the socket path " + path_ + " is too long";
        return false;
    }
    std::memcpy(address.sun_path, path_.data(), path_.size());
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        problem = std::string("cannot make a socket: ") + std::strerror(errno);
        return false;
    }
    ::unlink(path_.c_str());
    struct stat info {};
    // The mode is set before listen(), and until then connects are refused, so nobody gets in
    // under a wider mode. lstat() comes last to record the inode of the file bind() made.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(path_.c_str(), 0600) != 0 || ::listen(fd, backlog) != 0 ||
        ::lstat(path_.c_str(), &info) != 0) {
        problem = "cannot listen on " + path_ + ": " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    // Members are set only once every step has succeeded; a failed listen() leaves nothing for the
    // destructor to close or unlink.
    listener_ = fd;
    socketInode_ = info.st_ino;
    listenNotifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(listenNotifier_.get(), &QSocketNotifier::activated, [this] { acceptPending(); });
    return true;
}

void ReopenChannel::acceptPending() {
    // Connections beyond this turn's share stay queued, and the notifier fires again for them on a
    // later turn.
    for (int i = 0; i < acceptsPerTurn; ++i) {
        int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            // These concern one attempt, not the listener, so the next one is tried; it still uses
            // up one of the turn's accepts.
            if (errno == EINTR || errno == ECONNABORTED) {
                continue;
            }
            if (errno != EAGAIN && errno != EWOULDBLOCK) {
                // Out of descriptors (or anything else): the pending connection stays in the backlog and
                // would wake the loop again at once, so stop listening for a moment, never for good.
                listenNotifier_->setEnabled(false);
                resumeAccepting_.start(acceptPause);
            }
            return;
        }
        // When full, the oldest connection makes way, so idle clients cannot shut out a new
        // launch.
        if (connections_.size() >= maxConnections) {
            drop(*connections_.front());
        }
        auto connection = std::make_unique<Connection>();
        connection->fd = fd;
        // Every connection gets the same timeout and is appended at the end, so the front one
        // always expires first.
        connection->deadline = Clock::now() + requestTimeout;
        connection->notifier.reset(new QSocketNotifier(fd, QSocketNotifier::Read));
        Connection* raw = connection.get();
        QObject::connect(raw->notifier.get(), &QSocketNotifier::activated, [this, raw] {
            // Marks whose notifier is emitting, so that drop() does not delete it under its own
            // signal. raw may be gone when readFrom() returns and must not be used after it.
            signalling_ = raw;
            readFrom(*raw);
            signalling_ = nullptr;
        });
        connections_.push_back(std::move(connection));
        armDeadline();
        // A later launch writes its request as soon as it connects: it is often here already.
        readFrom(*raw);
    }
}

void ReopenChannel::readFrom(Connection& connection) {
    for (;;) {
        char chunk[ReopenRequest::maxBytes];
        // Never 0: a full buffer without a newline is dropped below. A recv() of 0 bytes would
        // return 0 and look like a closed connection.
        std::size_t room = ReopenRequest::maxBytes - connection.received.size();
        ssize_t got = ::recv(connection.fd, chunk, std::min(room, sizeof chunk), 0);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return; // the rest comes later, or the deadline drops it
        }
        if (got <= 0) {
            drop(connection); // closed before a whole request, or an error
            return;
        }
        connection.received.append(chunk, static_cast<std::size_t>(got));
        // The first newline ends the request; anything received after it is ignored.
        std::size_t end = connection.received.find('\n');
        if (end == std::string::npos) {
            if (connection.received.size() >= ReopenRequest::maxBytes) {
                drop(connection);
                return;
            }
            continue;
        }
        std::optional<LaunchContext> request =
            ReopenRequest::decode(std::string_view(connection.received).substr(0, end));
        if (request) {
            ::send(connection.fd, ReopenRequest::reply.data(), ReopenRequest::reply.size(),
                   MSG_NOSIGNAL | MSG_DONTWAIT);
        }
        // The connection ends before onReopen runs, so a slow handler keeps no client waiting. The
        // reference is dead from here on; request is a separate object. One that does not decode
        // is dropped without a reply.
        drop(connection);
        if (request && onReopen) {
            onReopen(*request);
        }
        return;
    }
}

void ReopenChannel::drop(Connection& connection) {
    auto found = std::find_if(connections_.begin(), connections_.end(),
                              [&](const auto& c) { return c.get() == &connection; });
    if (found == connections_.end()) {
        return;
    }
    // The notifier lets go of the descriptor before it is closed, and one that is delivering its own signal
    // is deleted once that is over.
    connection.notifier->setEnabled(false);
    if (&connection == signalling_) {
        connection.notifier.release()->deleteLater();
        signalling_ = nullptr;
    }
    ::close(connection.fd);
    connections_.erase(found);
    // The front may have changed, so the timer is set for the new oldest connection, or stopped
    // when none is left.
    armDeadline();
}

void ReopenChannel::dropExpired() {
    const auto now = Clock::now();
    while (!connections_.empty() && connections_.front()->deadline <= now) {
        drop(*connections_.front());
    }
    armDeadline();
}

void ReopenChannel::armDeadline() {
    if (connections_.empty()) {
        deadline_.stop();
        return;
    }
    // Rounded up, so the timer does not fire before the deadline: 0.4 ms left becomes 1 ms, where
    // rounding down would give 0 and wake the loop for nothing. A deadline already 3 ms past gives
    // a negative wait, raised to 0.
    auto wait = std::chrono::ceil<std::chrono::milliseconds>(connections_.front()->deadline - Clock::now());
    deadline_.start(std::max(wait, std::chrono::milliseconds(0)));
}

} // namespace framewell
