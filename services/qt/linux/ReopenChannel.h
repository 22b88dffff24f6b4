#pragma once

#include "services/DesktopActivation.h"
#include "services/SingleInstance.h"

#include <chrono>
#include <functional>
#include <list>
#include <memory>
#include <QTimer>
#include <string>

class QSocketNotifier;

namespace framewell {

// The running instance's side of "launched again while running" on a desktop without an application
// registry: a Unix socket in the user's private runtime folder, served on the main thread's event loop.
// Only the holder of the instance lock listens, so whatever is found at the socket's path is a dead
// instance's and is replaced.
//
// Nobody else can reach the socket (the folder is the user's alone), but a confused or hostile program of
// the user's own can still open connections and send nothing. So at most `maxConnections` are open at
// once, and a new one pushes out the oldest, which has had the longest to send; a connection that has not
// sent a whole request within `requestTimeout` is dropped; and when descriptors run out, accepting pauses
// for `acceptPause` instead of giving up: the listening socket stays for the life of the process. (Qt's
// QLocalServer closes its socket and removes the file on the first failed accept, hence plain sockets.)
class ReopenChannel final : public SingleInstance::Serving {
public:
    static constexpr std::size_t maxConnections = 8;
    static constexpr std::chrono::milliseconds requestTimeout{1000};
    static constexpr std::chrono::milliseconds acceptPause{250};

    explicit ReopenChannel(std::string socketPath);
    // Closes every connection and the socket, and removes the socket file if it is still this one's.
    ~ReopenChannel() override;
    ReopenChannel(const ReopenChannel&) = delete;
    ReopenChannel& operator=(const ReopenChannel&) = delete;

    // As the lock holder: replaces any socket file at the path and starts answering. False, with `problem`,
    // when the socket cannot be made.
    bool listen(std::string& problem);

    const std::string& socketPath() const { return path_; }
    std::size_t openConnections() const { return connections_.size(); }

    // Runs on the main thread for each request taken, after its answer went out.
    std::function<void(const LaunchContext&)> onReopen;

private:
    struct Connection;

    void acceptPending();
    void readFrom(Connection& connection);
    void drop(Connection& connection);
    void dropExpired();
    void armDeadline();

    std::string path_;
    int listener_ = -1;
    unsigned long long socketInode_ = 0;
    std::unique_ptr<QSocketNotifier> listenNotifier_;
    QTimer resumeAccepting_;
    QTimer deadline_;
    std::list<std::unique_ptr<Connection>> connections_; // oldest first
    Connection* signalling_ = nullptr;                   // the one whose notifier's signal runs now
};

} // namespace framewell
