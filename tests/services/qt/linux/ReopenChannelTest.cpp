/*
 * Runs a ReopenChannel on the test's own thread against clients on other threads, plain sockets
 * and a forked child. The channel does its work while the Qt event loop turns, so a client call
 * that blocks runs under std::async while the test keeps processing events. The fixture ties
 * together a temporary folder, a channel listening in it and the list of contexts the channel has
 * reported. Tests compare that list with what was sent, and watch openConnections() to see that
 * nothing lingers.
 */
#include "services/qt/linux/ReopenChannel.h"

#include "services/posix/PosixChildProcesses.h"
#include "services/linux/instance/ReopenClient.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/ui/QtTestApp.h"

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <gtest/gtest.h>
#include <poll.h>
#include <QElapsedTimer>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace framewell {
namespace {

using namespace std::chrono_literals;
using testing::qtApp;

struct Channel {
    // The callback captures `this`, so the object must stay where it was built. A failed listen()
    // is recorded as a test failure, with the channel's own words, and leaves `listening` false.
    Channel() : channel(path()) {
        qtApp();
        channel.onReopen = [this](const LaunchContext& context) { reopens.push_back(context); };
        std::string problem;
        listening = channel.listen(problem);
        EXPECT_TRUE(listening) << problem;
    }
    std::string path() const { return (folder / "framewell.socket").string(); }

    // Runs the event loop until `done` is ready or `limit` passes, and returns its value.
    template <typename T> T serveUntil(std::future<T>& done, std::chrono::milliseconds limit = 8s) {
        QElapsedTimer clock;
        clock.start();
        // A wait of 0 ms only looks at the future, so the thread is free to handle events, for up
        // to 10 ms a turn. A blocking wait would leave the client without its answer.
        while (done.wait_for(0ms) != std::future_status::ready && clock.elapsed() < limit.count()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        // After the limit events are no longer handled, yet get() still waits for the task. The
        // task therefore needs an end of its own, as ask() has with its 3 s, well inside the
        // default 8 s.
        return done.get();
    }
    // Keeps the channel served for the whole span with no early end, for tests that need time to
    // pass.
    void serveFor(std::chrono::milliseconds span) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < span.count()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
    }
    bool ask(const LaunchContext& context = {}) {
        // The client blocks until it is answered, and the answer comes from this thread, so the
        // two have to run side by side.
        auto answer = std::async(std::launch::async,
                                 [this, context] { return ReopenClient::ask(path(), context, 3s); });
        return serveUntil(answer);
    }

    // Declared before `channel` because path() reads it in the constructor's initializer list.
    // Destruction runs the other way, so the channel goes while its folder still exists.
    framewell::testing::TemporaryFolder folder;
    ReopenChannel channel;
    bool listening = false;
    std::vector<LaunchContext> reopens;
};

int connectTo(const std::string& path) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The copy brings no terminating zero; the zeroed address supplies it. The path must therefore
    // be shorter than sun_path, which has 108 bytes on Linux.
    std::memcpy(address.sun_path, path.data(), path.size());
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// What the channel sends back before it closes the connection, after `payload` (and, when `hangUp`, the
// end of this side's writing).
std::string exchange(const std::string& path, const std::string& payload, bool hangUp) {
    int fd = connectTo(path);
    if (fd < 0) {
        // Differs from both answers the tests expect, "ok\n" and "", so a failed connection cannot
        // pass for a dropped request.
        return "no connection";
    }
    ::send(fd, payload.data(), payload.size(), MSG_NOSIGNAL);
    // Closes the writing half alone: the channel sees the end of input while its answer can still
    // be read here.
    if (hangUp) {
        ::shutdown(fd, SHUT_WR);
    }
    std::string answer;
    char chunk[64];
    pollfd wait{.fd = fd, .events = POLLIN, .revents = 0};
    // The five seconds bound each wait for data, not the whole exchange. The loop also ends when
    // the channel closes or recv fails, so an empty result means that no byte came back.
    while (::poll(&wait, 1, 5000) > 0) {
        ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
        if (got <= 0) {
            break;
        }
        answer.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return answer;
}

// Counts the descriptor that the directory iterator itself holds on /proc/self/fd. It is in every
// count, so it cancels out when two counts are subtracted.
int openDescriptors() {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        (void)entry;
        ++count;
    }
    return count;
}

TEST(ReopenChannel, ALaterLaunchHandsOverItsContextThroughAPrivateSocket) {
    Channel c;
    struct stat info {};
    // lstat looks at the name itself, so a link to a socket elsewhere would not pass the next
    // check.
    ASSERT_EQ(::lstat(c.path().c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u) << std::oct << info.st_mode;

    const LaunchContext launched{
        .startupId = "panel-12-host-framewell-3_TIME4711", .timestamp = 4711, .activationToken = {}};
    EXPECT_TRUE(c.ask(launched));
    // A launch with no context at all is a request too, and arrives as an empty LaunchContext
    // after the first one.
    EXPECT_TRUE(c.ask());
    ASSERT_EQ(c.reopens.size(), 2u);
    EXPECT_EQ(c.reopens[0], launched);
    EXPECT_EQ(c.reopens[1], LaunchContext{});
    EXPECT_EQ(c.channel.openConnections(), 0u);
}

TEST(ReopenChannel, AnythingButAWholeRequestIsDroppedUnanswered) {
    Channel c;
    struct Case {
        std::string payload;
        bool hangUp;
    };
    // Just one case has no newline, and it hangs up: the end of input shows that the rest of the
    // line will not come. The others leave the connection open for writing, so the channel has to
    // decide from the bytes alone.
    const Case cases[] = {
        {std::string(400, 'x') + "\n", false}, // longer than any request
        {"show-results time=0\n", false},      // not a time
        {"show-results please\n", false},      // no such field
        {"show-results\n" + std::string(1000, 'y'), false},
        {"show-res", true},                       // cut short
        {"show-results startup-id=a b\n", false}, // a space in the id
    };
    for (const Case& test : cases) {
        auto answer =
            std::async(std::launch::async, [&] { return exchange(c.path(), test.payload, test.hangUp); });
        std::string got = c.serveUntil(answer);
        // The expected answer follows from the payload. Only the fourth case begins with a
        // complete "show-results\n" and gets "ok\n", whatever trails it; "show-results please\n"
        // has a space where the newline should be and gets nothing.
        EXPECT_EQ(got, test.payload.starts_with("show-results\n") ? "ok\n" : "")
            << test.payload.substr(0, 40);
    }
    // Only the one whole request before the trailing bytes counted.
    EXPECT_EQ(c.reopens.size(), 1u);
    EXPECT_EQ(c.channel.openConnections(), 0u);
}

TEST(ReopenChannel, AConnectionThatSendsNoWholeRequestIsDroppedAtItsDeadline) {
    Channel c;
    // On a Unix stream socket connect() succeeds once the connection is queued at the listener, so
    // both calls return before the channel has had a turn to accept.
    int idle = connectTo(c.path());
    int partial = connectTo(c.path());
    ASSERT_GE(idle, 0);
    ASSERT_GE(partial, 0);
    ::send(partial, "show-re", 7, MSG_NOSIGNAL);
    // Gives the channel time to accept both and to read the seven bytes. Both must still be open,
    // as neither a silent client nor a partial request is dropped early.
    c.serveFor(200ms);
    EXPECT_EQ(c.channel.openConnections(), 2u);

    QElapsedTimer clock;
    clock.start();
    // The limit of 5 s turns a connection that never closes into a failed expectation instead of a
    // hanging test.
    while (c.channel.openConnections() > 0 && clock.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    EXPECT_EQ(c.channel.openConnections(), 0u);
    // The clock started after the 200 ms served above, so they are added back. With a
    // requestTimeout of, say, 2000 the clock must read between 1750 and 2300: 50 ms of slack below
    // for timer rounding, 500 ms above for a busy machine.
    EXPECT_GE(clock.elapsed() + 200, ReopenChannel::requestTimeout.count() - 50);
    EXPECT_LE(clock.elapsed() + 200, ReopenChannel::requestTimeout.count() + 500);
    char byte;
    // Zero is the end of the stream. On a connection still open, MSG_DONTWAIT would make this -1
    // at once instead of blocking.
    EXPECT_EQ(::recv(idle, &byte, 1, MSG_DONTWAIT), 0); // closed by the channel
    ::close(idle);
    ::close(partial);
    EXPECT_TRUE(c.reopens.empty());
}

// A child process that opens `count` connections to `path` as fast as it can and keeps them open; it
// writes one byte to `ready` when it has them all (or gave up after ten seconds) and then waits to be
// killed. Only async-signal-safe calls after fork.
pid_t startFlood(const std::string& path, int count, int ready) {
    pid_t child = ::fork();
    // The parent leaves here, also with -1 when fork failed, which the caller checks. The child
    // never returns into the test.
    if (child != 0) {
        return child;
    }
    // The child inherits the low limit the test has set for itself, and 400 connections would not
    // fit under it. The soft limit may be raised up to the hard one without privileges.
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    int held = 0;
    for (int tries = 0; held < count && tries < 200'000; ++tries) {
        // Non-blocking, so that a full queue at the listener makes connect() fail at once. The
        // attempt is then closed and repeated after a pause.
        int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            ++held;
        } else {
            ::close(fd);
            // 50,000 ns is 50 µs, and 200,000 such pauses add up to the ten seconds after which
            // the child gives up.
            timespec pause{0, 50'000};
            ::nanosleep(&pause, nullptr);
        }
    }
    char byte = held == count ? 1 : 0;
    (void)::write(ready, &byte, 1);
    // Exiting would close the connections, so the child sleeps on until it is killed.
    for (;;) {
        ::pause();
    }
}

TEST(ReopenChannel, AFloodOfIdleConnectionsCostsAFewDescriptorsAndSilencesNothing) {
    // Few descriptors, as for a process that has many files open: the flood would exhaust them at once.
    rlimit saved{};
    ::getrlimit(RLIMIT_NOFILE, &saved);
    rlimit low = saved;
    // Only the soft limit drops. The hard one stays, which lets the child raise its own and the
    // test restore the saved value.
    low.rlim_cur = 96;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);

    {
        Channel c;
        struct stat before {};
        ASSERT_EQ(::lstat(c.path().c_str(), &before), 0);
        // Taken once the channel listens, so the listening socket is part of the baseline and not
        // of the growth.
        const int baseline = openDescriptors();
        int ready[2];
        ASSERT_EQ(::pipe2(ready, O_CLOEXEC), 0);
        pid_t flood = startFlood(c.path(), 400, ready[1]);
        ASSERT_GT(flood, 0);
        ::close(ready[1]);

        int peak = 0;
        char held = 0;
        QElapsedTimer clock;
        clock.start();
        pollfd done{.fd = ready[0], .events = POLLIN, .revents = 0};
        // The poll returns at once and leaves the time to the event loop. As the parent has closed
        // its writing end, a child that dies early ends the loop too, through the hang-up, and the
        // read below then gets no byte.
        while (::poll(&done, 1, 0) == 0 && clock.elapsed() < 15000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            peak = std::max(peak, openDescriptors());
        }
        EXPECT_EQ(::read(ready[0], &held, 1), 1);
        EXPECT_EQ(held, 1) << "the flood could not open its connections: the channel stopped accepting";
        // The pipe's reading end, opened after the baseline, is one of the two extra descriptors
        // allowed.
        EXPECT_LE(peak - baseline, static_cast<int>(ReopenChannel::maxConnections) + 2);
        EXPECT_LE(c.channel.openConnections(), ReopenChannel::maxConnections);

        // With the flood still holding its connections: the socket is the same, a launch is answered, and
        // a scan's ps still gets its pipe.
        struct stat after {};
        ASSERT_EQ(::lstat(c.path().c_str(), &after), 0) << "the socket file is gone";
        // The same inode shows that the socket file was not removed and bound again during the
        // flood.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_TRUE(c.ask(LaunchContext{.startupId = {}, .timestamp = 99, .activationToken = {}}));
        std::optional<std::string> table = PosixChildProcesses().run("/bin/ps", {"-axo", "pid=,comm="});
        ASSERT_TRUE(table.has_value());
        EXPECT_NE(table->find("ps"), std::string::npos);

        ::kill(flood, SIGKILL);
        ::waitpid(flood, nullptr, 0);
        ::close(ready[0]);
        // Longer than the deadline of a request, so that what the flood left behind has run out
        // before the count is checked.
        c.serveFor(ReopenChannel::requestTimeout + 300ms);
        EXPECT_EQ(c.channel.openConnections(), 0u);
        EXPECT_TRUE(c.ask());
        // The launch answered during the flood and the one just now; none of the 400 idle
        // connections counted as a request.
        EXPECT_EQ(c.reopens.size(), 2u);
    }
    ::setrlimit(RLIMIT_NOFILE, &saved);
}

TEST(ReopenChannel, ASocketLeftByADeadInstanceIsReplacedAndTheLastOneIsRemovedOnExit) {
    qtApp();
    framewell::testing::TemporaryFolder folder;
    const std::string path = (folder / "framewell.socket").string();
    // Bound and closed without unlinking: a socket file that nobody listens on.
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    // With no listener the connection is refused, so the client reports failure although the file
    // exists. No event loop is needed for that.
    EXPECT_FALSE(ReopenClient::ask(path, {}, 300ms));

    {
        // Built by hand instead of through the fixture, because the stale file has to be in place
        // before the channel listens.
        ReopenChannel channel(path);
        int reopens = 0;
        channel.onReopen = [&](const LaunchContext&) { ++reopens; };
        std::string problem;
        ASSERT_TRUE(channel.listen(problem)) << problem;
        auto answer = std::async(std::launch::async, [&] { return ReopenClient::ask(path, {}, 3s); });
        QElapsedTimer clock;
        clock.start();
        while (answer.wait_for(0ms) != std::future_status::ready && clock.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        EXPECT_TRUE(answer.get());
        EXPECT_EQ(reopens, 1);
    }
    // symlink_status does not follow links, so anything left under this name would be noticed,
    // even a dangling link.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(path)));
}

} // namespace
} // namespace framewell
