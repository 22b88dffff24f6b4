/*
 * Sends one request line over a local stream socket and counts it as taken only when the exact
 * reply comes back. handOverToRunningInstance() probes the instance lock and, when another process
 * holds it, goes on to handOver(), which turns the result of ask() into an exit status. ask()
 * encodes the request once and repeats attempt() with growing pauses until its deadline. Each
 * attempt opens and closes a socket of its own, so no half-sent request carries over to the next.
 */
#include "ReopenClient.h"

#include "InstanceLock.h"
#include "ReopenRequest.h"
#include "RuntimeFolder.h"
#include "text/UnicodeText.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace framewell {

namespace {

using Clock = std::chrono::steady_clock;

// Never negative, because poll() takes a negative timeout as "wait forever"; a deadline already
// past gives 0, a single look without waiting.
int millisecondsLeft(Clock::time_point until) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 60'000));
}

// Waits until `fd` is ready for `events` or `until` passes.
bool waitFor(int fd, short events, Clock::time_point until) {
    for (;;) {
        pollfd wait{.fd = fd, .events = events, .revents = 0};
        int ready = ::poll(&wait, 1, millisecondsLeft(until));
        // An error or hang-up counts as ready too; the call that follows on the socket finds out
        // which it was.
        if (ready > 0) {
            return true;
        }
        // After a signal the loop polls again with only the time that remains.
        if (ready == 0 || errno != EINTR) {
            return false;
        }
    }
}

} // namespace

bool ReopenClient::ask(const std::string& socketPath, const LaunchContext& context,
                       std::chrono::milliseconds patience) {
    const std::string request = ReopenRequest::encode(context);
    const auto until = Clock::now() + patience;
    auto pause = std::chrono::milliseconds(20);
    for (;;) {
        // One attempt gets at most a second, so a connection that the instance dropped under load leaves
        // time to try again.
        if (attempt(socketPath, request, std::min(until, Clock::now() + std::chrono::seconds(1)))) {
            return true;
        }
        // Gives up early when the pause would use up the remaining time, as no attempt could
        // follow it.
        if (Clock::now() + pause >= until) {
            return false;
        }
        std::this_thread::sleep_for(pause);
        // The pauses run 20, 40, 80, 160 and then 200 ms each.
        pause = std::min(pause * 2, std::chrono::milliseconds(200));
    }
}

int ReopenClient::handOver(const std::string& socketPath, const LaunchContext& context) {
    if (ask(socketPath, context)) {
        return 0;
    }
    std::fprintf(stderr,
                 "framewell: Framewell is already running, but did not answer at %s; its results window "
                 "could not be opened\n",
                 text::printable(socketPath).c_str());
    return 1;
}

std::optional<int> ReopenClient::handOverToRunningInstance(const std::function<LaunchContext()>& context) {
    std::string problem;
    std::optional<RuntimeFolder> folder = RuntimeFolder::forThisUser(problem);
    // The lock object is a temporary of this condition: a lock won here is released as soon as the
    // condition has been evaluated.
    if (!folder || InstanceLock::take(*folder).outcome() != InstanceLock::Outcome::heldElsewhere) {
        return std::nullopt;
    }
    return handOver(folder->file(socketName), context());
}

bool ReopenClient::attempt(const std::string& socketPath, const std::string& request,
                           Clock::time_point until) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Equal length is refused as well, to keep room for the terminating zero that the {} above
    // provides.
    if (socketPath.size() >= sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path, socketPath.data(), socketPath.size());
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        return false;
    }
    bool answered = false;
    // On Linux a local connect never waits: it is made, refused (no one listens) or EAGAIN (the backlog is
    // full). Other systems may answer EINPROGRESS.
    int connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    if (connected != 0 && errno == EINPROGRESS && waitFor(fd, POLLOUT, until)) {
        // Writable only means that the connect has finished; SO_ERROR tells whether it succeeded.
        int error = 0;
        socklen_t length = sizeof error;
        connected = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0 ? 0 : -1;
    }
    if (connected == 0) {
        std::size_t sent = 0;
        while (sent < request.size() && waitFor(fd, POLLOUT, until)) {
            // MSG_NOSIGNAL makes a closed peer an EPIPE error here instead of a SIGPIPE, which by
            // default ends the process.
            ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
            if (n < 0 && errno != EINTR && errno != EAGAIN) {
                break;
            }
            sent += n > 0 ? static_cast<std::size_t>(n) : 0;
        }
        std::string answer;
        // Reads only once the whole request is out. A chunk may bring more bytes than the reply
        // has, and the comparison below then fails, as it does for a reply cut short.
        while (sent == request.size() && answer.size() < ReopenRequest::reply.size() &&
               waitFor(fd, POLLIN, until)) {
            char chunk[8];
            ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
                break;
            }
            answer.append(chunk, n > 0 ? static_cast<std::size_t>(n) : 0);
        }
        answered = answer == ReopenRequest::reply;
    }
    ::close(fd);
    return answered;
}

} // namespace framewell
