/*
 * Exercises the channel by which a later launch asks a running instance to reopen, over a real
 * local socket. Each test works in its own temporary folder, so no socket is shared between tests.
 * Asking blocks, while the listening side needs the test thread's event loop, so requests to a
 * live server come from a second thread as the test thread processes events.
 */
#include "ui/shell/ReopenChannel.h"

#include "QtTestApp.h"

#include <filesystem>
#include <future>
#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace framewell {
namespace {

using testing::qtApp;

struct Folder {
    Folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "framewell-sock-XXXXXX").string();
        // mkdtemp writes the generated name over the six X's in place, so it needs a modifiable
        // buffer.
        path = mkdtemp(pattern.data());
    }
    ~Folder() { std::filesystem::remove_all(path); }
    QString socket() const { return QString::fromStdString((path / "framewell.socket").string()); }
    std::filesystem::path path;
};

// Asks from another thread while this one runs the server's event loop.
bool askWhileServing(const QString& path) {
    // The asking channel is built and used wholly on the second thread. Its 3000 ms limit lies
    // below the loop's 5000 ms, so the answer normally ends the loop.
    auto answer =
        std::async(std::launch::async, [path] { return ReopenChannel(path).askRunningInstance(3000); });
    QElapsedTimer clock;
    clock.start();
    // A zero wait only polls, which leaves this thread free to process events.
    while (answer.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready &&
           clock.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return answer.get();
}

TEST(ReopenChannel, ALaterLaunchReachesTheRunningOneThroughAPrivateSocket) {
    qtApp();
    Folder folder;
    EXPECT_FALSE(ReopenChannel(folder.socket()).askRunningInstance(500)); // nobody runs yet

    ReopenChannel first(folder.socket());
    int reopens = 0;
    first.onReopen = [&] { ++reopens; };
    ASSERT_TRUE(first.listen()) << first.errorString().toStdString();

    struct stat info {};
    ASSERT_EQ(::stat(folder.socket().toLocal8Bit().constData(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    // Masks out all but the group and other bits: mode 0600 gives 0, while 0755 would leave 055.
    EXPECT_EQ(info.st_mode & (S_IRWXG | S_IRWXO), 0u) << std::oct << info.st_mode;

    EXPECT_TRUE(askWhileServing(folder.socket()));
    EXPECT_EQ(reopens, 1);
    // A second request shows that the server goes on listening after it has answered one.
    EXPECT_TRUE(askWhileServing(folder.socket()));
    EXPECT_EQ(reopens, 2);
}

TEST(ReopenChannel, AnythingButTheRequestIsTurnedAway) {
    qtApp();
    Folder folder;
    ReopenChannel first(folder.socket());
    int reopens = 0;
    first.onReopen = [&] { ++reopens; };
    ASSERT_TRUE(first.listen());

    auto sent = std::async(std::launch::async, [path = folder.socket()] {
        QLocalSocket socket;
        socket.connectToServer(path);
        if (!socket.waitForConnected(2000)) {
            // A distinct text, so that a failed connection cannot pass for the empty reply
            // expected below.
            return QByteArray("no connection");
        }
        socket.write(QByteArray(200, 'x') + "\n");
        socket.waitForBytesWritten(2000);
        socket.waitForDisconnected(2000);
        return socket.readAll();
    });
    QElapsedTimer clock;
    clock.start();
    while (sent.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready &&
           clock.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    EXPECT_EQ(sent.get(), QByteArray());
    EXPECT_EQ(reopens, 0);
}

TEST(ReopenChannel, ASocketLeftByACrashedInstanceIsReplaced) {
    qtApp();
    Folder folder;
    // Bound and closed without unlinking: a socket file that nobody listens on.
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string path = folder.socket().toStdString();
    // Strictly less, so that the zeroed address keeps a terminating null after the copied path.
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::copy(path.begin(), path.end(), address.sun_path);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    ASSERT_TRUE(std::filesystem::exists(path));

    ReopenChannel channel(folder.socket());
    // The leftover file exists but refuses connections, which must count as nobody running.
    EXPECT_FALSE(channel.askRunningInstance(500));
    int reopens = 0;
    channel.onReopen = [&] { ++reopens; };
    ASSERT_TRUE(channel.listen()) << channel.errorString().toStdString();
    EXPECT_TRUE(askWhileServing(folder.socket()));
    EXPECT_EQ(reopens, 1);
}

} // namespace
} // namespace framewell
