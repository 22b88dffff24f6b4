#include "StopRequests.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

namespace framewell {

namespace {

// The byte each cause writes to the pipe; a signal writes its number, which none of these is.
constexpr char askedByte = 'a';
constexpr char finishedByte = 'f';

// What the signal handler writes to: a handler can reach nothing but a static object. Set before the
// handlers are installed and cleared after they are taken away again.
std::atomic<int> wakeFd{-1};

extern "C" void wakeOnSignal(int signal) {
    const int saved = errno;
    const char byte = static_cast<char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(wakeFd.load(), &byte, 1);
    errno = saved;
}

void writeByte(int fd, char byte) {
    while (::write(fd, &byte, 1) < 0 && errno == EINTR) {
    }
}

} // namespace

StopRequests::StopRequests(std::function<void(Cause)> onStop, std::chrono::milliseconds grace)
    : onStop_(std::move(onStop)), grace_(grace) {
    if (::pipe(wake_) != 0) {
        wake_[0] = wake_[1] = -1;
    }
    for (int fd : wake_) {
        if (fd >= 0) {
            ::fcntl(fd, F_SETFD, FD_CLOEXEC);
            // A handler never waits on a full pipe: a byte already there wakes the thread as well.
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        }
    }
    wakeFd.store(wake_[1]);
    struct sigaction action {};
    action.sa_handler = wakeOnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < caughtSignals.size(); ++i) {
        ::sigaction(caughtSignals[i], &action, &previousActions_[i]);
    }
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &pipeSignal, &previousMask_);
    waiting_ = std::thread([this] { wait(); });
}

StopRequests::~StopRequests() {
    {
        std::lock_guard lock(mutex_);
        finished_ = true;
    }
    ended_.notify_all();
    writeByte(wake_[1], finishedByte);
    waiting_.join();
    for (std::size_t i = 0; i < caughtSignals.size(); ++i) {
        ::sigaction(caughtSignals[i], &previousActions_[i], nullptr);
    }
    wakeFd.store(-1);
    // A SIGPIPE left pending by a failed write would end the process once unblocked: it stays blocked
    // unless it was not before.
    sigset_t pending;
    sigpending(&pending);
    if (!sigismember(&pending, SIGPIPE)) {
        ::pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
    }
    for (int fd : wake_) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

void StopRequests::stop(int exitStatus) {
    exitStatus_.store(exitStatus);
    writeByte(wake_[1], askedByte);
}

void StopRequests::wait() {
    // Standard output is watched for its reader's end alone (no events asked): poll() tells POLLERR or
    // POLLHUP whatever was asked, and nothing for a file or a terminal that is still there.
    pollfd watched[2] = {{.fd = wake_[0], .events = POLLIN, .revents = 0},
                         {.fd = STDOUT_FILENO, .events = 0, .revents = 0}};
    nfds_t count = 2;
    Cause cause = Cause::asked;
    for (bool stopped = false; !stopped;) {
        if (::poll(watched, count, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        if (count == 2 && (watched[1].revents & (POLLERR | POLLHUP))) {
            cause = Cause::readerGone;
            stopped = true;
        } else if (count == 2 && (watched[1].revents & POLLNVAL)) {
            count = 1;
        }
        if (watched[0].revents & POLLIN) {
            char bytes[16];
            const ssize_t n = ::read(wake_[0], bytes, sizeof bytes);
            for (ssize_t i = 0; i < n; ++i) {
                if (bytes[i] == finishedByte) {
                    return;
                }
                if (!stopped) {
                    cause = bytes[i] == askedByte ? Cause::asked : Cause::signal;
                    stopped = true;
                }
            }
        }
    }
    if (onStop_) {
        onStop_(cause);
    }
    std::unique_lock lock(mutex_);
    if (!ended_.wait_for(lock, grace_, [this] { return finished_; })) {
        // Not exit(): the static objects it destroys may be in use by the threads that hang.
        ::_exit(exitStatus_.load());
    }
}

} // namespace framewell
