/*
 * Checks how a display is found to be usable and which Qt platform is picked from that. The first
 * two tests run the Wayland and X11 probes against real sockets and a real Xvfb, and measure that
 * each look ends within its bound. The third swaps both probes for lambdas with fixed answers, so
 * the choice is tested from a table of environments with no display involved.
 */
#include "services/linux/GraphicalSession.h"

#include "services/linux/x11/X11Socket.h"
#include "tests/desktop/HungDisplayServer.h"
#include "tests/desktop/XServer.h"
#include "tests/support/TemporaryFolder.h"

#include <arpa/inet.h>
#include <chrono>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace framewell {
namespace {

constexpr const char* advice = "; run it inside a desktop session, or use --report for the plain-text report";

// A socket bound at `path`; listening or not.
struct UnixSocket {
    // EXPECT is used because gtest's ASSERT macros return from the function, which a constructor
    // does not allow.
    UnixSocket(const std::string& path, bool listening) {
        fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The address starts zeroed and one byte is held back, so the copied path stays
        // zero-terminated; a path that does not fit would be cut short.
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        // Without listen the socket file exists but a connect to it is refused, which is the state
        // a compositor leaves when it ends without removing its file.
        if (listening) {
            EXPECT_EQ(::listen(fd, 4), 0);
        }
    }
    ~UnixSocket() { ::close(fd); }
    int fd;
};

// A socket that takes the connection and says nothing, or keeps it waiting in a full backlog, is no
// compositor, and the look at it ends by its bound; so does one that is left behind or missing, at once.
TEST(WaylandSocket, TellsASilentOrStaleSocketFromACompositorWithinItsBound) {
    testing::TemporaryFolder run;
    using Kind = testing::HungDisplayServer::Kind;
    auto silent = testing::HungDisplayServer::atPath(run / "wayland-1", Kind::silent);
    auto full = testing::HungDisplayServer::atPath(run / "wayland-2", Kind::fullBacklog);
    ASSERT_TRUE(silent && full);
    UnixSocket stale((run.path() / "wayland-3").string(), false);
    const std::string dir = run.path().string();
    struct Case {
        const char* name;
        WaylandSocket::State state;
        // Whether the probe is expected to use up its whole bound before it answers.
        bool waits;
    };
    const Case cases[] = {
        {"wayland-1", WaylandSocket::State::silent, true},
        {"wayland-2", WaylandSocket::State::silent, true},
        {"wayland-3", WaylandSocket::State::notListening, false},
        {"wayland-4", WaylandSocket::State::noSocket, false},
    };
    constexpr auto bound = std::chrono::milliseconds(300);
    for (const Case& c : cases) {
        const auto start = std::chrono::steady_clock::now();
        // The name is relative and the folder is given, so there is a path to dereference; without
        // a folder there would be none.
        EXPECT_EQ(WaylandSocket::probe(*WaylandSocket::path(c.name, dir), bound), c.state) << c.name;
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_LT(took, bound + std::chrono::seconds(1)) << c.name;
        // Checks both directions: a silent socket must not be given up before 300 ms, and a
        // refused or missing one must be reported sooner than that.
        EXPECT_EQ(took >= bound, c.waits) << c.name;
    }
    EXPECT_EQ(WaylandSocket::describe(WaylandSocket::State::silent, "/r/w"), "no compositor answers on /r/w");
    // libwayland's rules: an absolute name is the path itself, an empty one is wayland-0, a relative one
    // needs the runtime folder.
    EXPECT_EQ(WaylandSocket::path("/x/w", ""), "/x/w");
    EXPECT_EQ(WaylandSocket::path("", "/run/user/5/"), "/run/user/5/wayland-0");
    EXPECT_EQ(WaylandSocket::path("wayland-1", ""), std::nullopt);
}

// The X server that answers, a display nobody serves, and the three that hang (also over TCP), each by
// the display names XCB reads.
TEST(X11Socket, TellsAnAnsweringServerFromAMissingOrSilentOneWithinItsBound) {
    std::string whyNot;
    auto xvfb = testing::XServer::startXvfb(whyNot);
    ASSERT_TRUE(xvfb) << whyNot;
    using Kind = testing::HungDisplayServer::Kind;
    auto silent = testing::HungDisplayServer::x11Display(Kind::silent);
    auto full = testing::HungDisplayServer::x11Display(Kind::fullBacklog);
    ASSERT_TRUE(silent && full);
    // The kernel completes TCP connections for a listening socket by itself, so a client connects
    // here although accept is never called, and then hears nothing.
    const int tcp = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(tcp, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(tcp, 4), 0);
    socklen_t length = sizeof address;
    ::getsockname(tcp, reinterpret_cast<sockaddr*>(&address), &length);
    const int port = ntohs(address.sin_port);
    // X display N is served over TCP at port 6000 + N, so port 40123 becomes display 34123; a port
    // under 6000 would give a negative number.
    if (port < 6000) {
        ::close(tcp);
        GTEST_SKIP() << "the free port picked is below the X displays'";
    }
    const std::string tcpDisplay = "127.0.0.1:" + std::to_string(port - 6000);

    const std::string screen = xvfb->display() + ".0";
    struct Case {
        std::string display;
        X11Socket::State state;
    };
    // The same server is recognised with a screen suffix and with the unix prefix. The names in
    // the last three rows give cannotTell, which is kept apart from unreachable, the verdict on a
    // display that nobody serves.
    const Case cases[] = {
        {xvfb->display(), X11Socket::State::answers},
        {screen, X11Socket::State::answers},
        {"unix" + xvfb->display(), X11Socket::State::answers},
        {silent->display(), X11Socket::State::silent},
        {full->display(), X11Socket::State::silent},
        {tcpDisplay, X11Socket::State::silent},
        {":1999", X11Socket::State::unreachable},
        {"nonsense", X11Socket::State::cannotTell},
        {":x", X11Socket::State::cannotTell},
        {"/tmp/launch-x/org.xquartz:0", X11Socket::State::cannotTell},
    };
    constexpr auto bound = std::chrono::milliseconds(300);
    for (const Case& c : cases) {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(X11Socket::probe(c.display, bound), c.state) << c.display;
        EXPECT_LT(std::chrono::steady_clock::now() - start, bound + std::chrono::seconds(1)) << c.display;
    }
    ::close(tcp);
}

TEST(GraphicalSession, OpensTheFirstDisplayThatAnswersInQtsOrderOrNamesWhatCouldNotBeOpened) {
    const std::string dir = "/run/user/5";
    GraphicalSession::Probes probes;
    // Holds dir by reference, so dir has to outlive probes; a path other than these three counts
    // as having no socket.
    probes.wayland = [&dir](const std::string& path) {
        return path == dir + "/wayland-1"   ? WaylandSocket::State::answers
               : path == dir + "/wayland-2" ? WaylandSocket::State::notListening
               : path == dir + "/wayland-3" ? WaylandSocket::State::silent
                                            : WaylandSocket::State::noSocket;
    };
    probes.x11 = [](const std::string& display) { return display == ":0"; };

    struct Case {
        std::string qtPlatform, waylandDisplay, display;
        // No value goes with two outcomes: nothing can be opened, or the user's own setting works
        // as it stands and Qt needs no other.
        std::optional<std::string> platform; // what Qt is told
        std::string problem;                 // empty: starts
    };
    const std::string noSocket = "the Wayland display wayland-9 (no socket at " + dir + "/wayland-9)";
    const std::string notListening =
        "the Wayland display wayland-2 (no compositor listens on " + dir + "/wayland-2)";
    // An empty WAYLAND_DISPLAY means no Wayland session when Qt's platform is left open, so X11 is
    // tried next; when the user asks for wayland it means wayland-0, and the problem names that
    // socket. In a list such as wayland;xcb a failed first entry yields the platform xcb, while a
    // first entry that works leaves the setting alone, also when it carries an option after a
    // colon. The offscreen platform needs no display at all.
    const Case cases[] = {
        {"", "wayland-1", ":0", "wayland", ""},
        {"", "wayland-1", "", "wayland", ""},
        {"", "", ":0", "xcb", ""},
        // A compositor gone, its XWayland still there (or another X server): X11, without Qt's warnings.
        {"", "wayland-9", ":0", "xcb", ""},
        {"", "wayland-2", ":0", "xcb", ""},
        {"", "wayland-9", "", std::nullopt, "cannot open " + noSocket + ", and $DISPLAY is unset"},
        {"", "wayland-2", ":7", std::nullopt,
         "cannot open " + notListening + " nor the X display :7 (no X server answers there)"},
        {"", "wayland-3", "", std::nullopt,
         "cannot open the Wayland display wayland-3 (no compositor answers on " + dir +
             "/wayland-3), and $DISPLAY is unset"},
        {"", "", ":7", std::nullopt, "cannot open the display :7 (no X server answers there)"},
        {"", "", "", std::nullopt,
         "no desktop session to show the tray icon in ($DISPLAY and $WAYLAND_DISPLAY are unset)"},
        // The user's choice is kept while it works, and the first of a list that works is taken.
        {"wayland", "wayland-1", ":0", std::nullopt, ""},
        {"xcb", "wayland-1", ":0", std::nullopt, ""},
        {"wayland", "wayland-9", ":0", std::nullopt, "cannot open " + noSocket},
        {"wayland", "", ":0", std::nullopt,
         "cannot open the Wayland display wayland-0 (no socket at " + dir + "/wayland-0)"},
        {"xcb", "wayland-1", "", std::nullopt,
         "QT_QPA_PLATFORM=xcb asks for an X server, but $DISPLAY is unset"},
        {"wayland;xcb", "wayland-9", ":0", "xcb", ""},
        {"wayland-egl:option;xcb", "wayland-1", "", std::nullopt, ""},
        {"offscreen", "", "", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        GraphicalSession::Environment environment{.qtPlatform = c.qtPlatform,
                                                  .waylandDisplay = c.waylandDisplay,
                                                  .display = c.display,
                                                  .runtimeDir = dir};
        GraphicalSession::Choice choice = GraphicalSession::choose(environment, probes);
        SCOPED_TRACE("QT_QPA_PLATFORM=" + c.qtPlatform + " WAYLAND_DISPLAY=" + c.waylandDisplay +
                     " DISPLAY=" + c.display);
        // An empty problem becomes no value; otherwise the shared ending is added, so the row with
        // :7 alone expects "cannot open the display :7 (no X server answers there)" followed by
        // the advice.
        EXPECT_EQ(choice.problem, c.problem.empty() ? std::nullopt : std::optional(c.problem + advice));
        EXPECT_EQ(choice.platform, c.platform);
    }
}

} // namespace
} // namespace framewell
