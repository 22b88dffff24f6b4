// --report on this machine, on Linux's own path: the process table from /proc, the screen casts from a
// PipeWire socket, the windows and displays from an X server, each a stand-in of the test's own where it
// must behave so.
#include "tests/desktop/XServer.h"
#include "tests/support/CommandRun.h"
#include "tests/support/TemporaryFolder.h"

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace framewell {
namespace {

using namespace std::chrono_literals;

// An X display on a TCP port of loopback in front of a real X server: it passes every byte on, but the
// server's answers to one client, the first after `prompt` clients, come only `delay` after it connected:
// a display server slow to take a new client, once.
class SlowDisplay {
public:
    SlowDisplay(std::string serverSocket, int prompt, std::chrono::milliseconds delay)
        : serverSocket_(std::move(serverSocket)), prompt_(prompt), delay_(delay) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        for (display_ = 100; display_ < 200; ++display_) {
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(static_cast<std::uint16_t>(6000 + display_));
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
                break;
            }
        }
        ::listen(listener_, 8);
        thread_ = std::thread([this] { relay(); });
    }
    ~SlowDisplay() {
        done_ = true;
        thread_.join();
        ::close(listener_);
    }

    std::string name() const { return "127.0.0.1:" + std::to_string(display_); }

private:
    struct Link {
        int client;
        int server;
        std::chrono::steady_clock::time_point answersFrom;
        std::string held; // the server's answers not yet passed on
    };

    int connectToServer() const {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        serverSocket_.copy(address.sun_path, sizeof address.sun_path - 1);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    }

    static bool pass(int from, int to) {
        char chunk[65536];
        const ssize_t n = ::read(from, chunk, sizeof chunk);
        return n > 0 && ::send(to, chunk, static_cast<std::size_t>(n), MSG_NOSIGNAL) == n;
    }

    void relay() {
        std::vector<Link> links;
        int accepted = 0;
        while (!done_) {
            std::vector<pollfd> fds{{listener_, POLLIN, 0}};
            for (const Link& link : links) {
                fds.push_back({link.client, POLLIN, 0});
                fds.push_back({link.server, POLLIN, 0});
            }
            ::poll(fds.data(), fds.size(), 20);
            const std::size_t polled = links.size();
            const auto now = std::chrono::steady_clock::now();
            if (fds[0].revents & POLLIN) {
                const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
                const int server = client >= 0 ? connectToServer() : -1;
                if (server >= 0) {
                    links.push_back({client, server, accepted == prompt_ ? now + delay_ : now, {}});
                    ++accepted;
                } else if (client >= 0) {
                    ::close(client);
                }
            }
            std::vector<Link> open;
            for (std::size_t i = 0; i < links.size(); ++i) {
                Link& link = links[i];
                const short fromClient = i < polled ? fds[1 + 2 * i].revents : 0;
                const short fromServer = i < polled ? fds[2 + 2 * i].revents : 0;
                bool alive = !(fromClient & (POLLIN | POLLHUP)) || pass(link.client, link.server);
                if (alive && (fromServer & (POLLIN | POLLHUP))) {
                    char chunk[65536];
                    const ssize_t n = ::read(link.server, chunk, sizeof chunk);
                    alive = n > 0;
                    link.held.append(chunk, static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
                }
                if (alive && now >= link.answersFrom && !link.held.empty()) {
                    alive = ::send(link.client, link.held.data(), link.held.size(), MSG_NOSIGNAL) ==
                            static_cast<ssize_t>(link.held.size());
                    link.held.clear();
                }
                if (alive) {
                    open.push_back(link);
                } else {
                    ::close(link.client);
                    ::close(link.server);
                }
            }
            links = std::move(open);
        }
        for (const Link& link : links) {
            ::close(link.client);
            ::close(link.server);
        }
    }

    const std::string serverSocket_;
    const int prompt_;
    const std::chrono::milliseconds delay_;
    int listener_ = -1;
    int display_ = 0;
    std::atomic<bool> done_ = false;
    std::thread thread_;
};

// A socket where PipeWire's would be that hangs up on its first client and never answers a later one: the
// first reading finds PipeWire gone, the next waits its half second for an answer.
class SilentPipeWire {
public:
    explicit SilentPipeWire(const std::filesystem::path& folder) {
        listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        (folder / "pipewire-0").string().copy(address.sun_path, sizeof address.sun_path - 1);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 8);
        thread_ = std::thread([this] {
            while (!done_) {
                pollfd p{listener_, POLLIN, 0};
                if (::poll(&p, 1, 20) == 1) {
                    const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
                    if (client >= 0 && clients_++ == 0) {
                        ::close(client);
                    } else if (client >= 0) {
                        kept_.push_back(client);
                    }
                }
            }
        });
    }
    ~SilentPipeWire() {
        done_ = true;
        thread_.join();
        for (int client : kept_) {
            ::close(client);
        }
        ::close(listener_);
    }
    int clients() const { return clients_; }

private:
    int listener_ = -1;
    std::atomic<bool> done_ = false;
    std::atomic<int> clients_ = 0;
    std::vector<int> kept_;
    std::thread thread_;
};

// --report returns once the first scan is published; a poll may have started another scan by then. Here
// the display server keeps the first scan past the 5 s poll, so the poll's scan follows it at once, and
// waits for PipeWire as the first report is done: the run waits for it no longer than that scan's own
// bound and ends with the first report, not at its deadline. Whether the poll's scan starts before the run
// drops it is a race between the scan thread and the main thread that either may win, both rightly: a run
// whose scan was dropped is checked as well and tried again, until one had its scan under way.
TEST(CommandLine, ReportLeavesNoScanOrToolRunningWhenItExits) {
    std::string whyNot;
    auto server = testing::XServer::startXvfb(whyNot);
    ASSERT_TRUE(server) << whyNot;
    bool scanUnderWay = false;
    for (int attempt = 1; attempt <= 4 && !scanUnderWay; ++attempt) {
        SCOPED_TRACE("attempt " + std::to_string(attempt));
        // The start probes the display (client 0) and opens it through XCB (client 1); client 2 is the
        // first scan's.
        SlowDisplay display("/tmp/.X11-unix/X" + server->display().substr(1), 2, 6s);
        testing::TemporaryFolder runtime("runtime");
        SilentPipeWire pipewire(runtime.path());

        const auto start = std::chrono::steady_clock::now();
        const testing::CommandRun run(FRAMEWELL_BINARY, {"--report"},
                                      {"DISPLAY=" + display.name(),
                                       "WAYLAND_DISPLAY=", "XDG_RUNTIME_DIR=" + runtime.path().string(),
                                       "PIPEWIRE_RUNTIME_DIR=" + runtime.path().string()},
                                      testing::CommandRun::Output::file, 60s);
        const auto took = std::chrono::steady_clock::now() - start;
        ASSERT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_EQ(run.errors, "");
        EXPECT_NE(run.output.find("\nScreen capture service (PipeWire): Not checked (PipeWire could not be "
                                  "reached)\n"),
                  std::string::npos)
            << "the first scan's report\n"
            << run.output;
        EXPECT_GE(took, 6s);
        EXPECT_LT(took, 25s) << "the run waited for its deadline, not for the scan under way";
        scanUnderWay = pipewire.clients() >= 2;
    }
    EXPECT_TRUE(scanUnderWay) << "no run had the poll's scan under way as its report was done";
}

} // namespace
} // namespace framewell
