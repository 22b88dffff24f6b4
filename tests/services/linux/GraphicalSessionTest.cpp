/*
 * Checks how a display is chosen at start: which platform name Qt is to be given, or which message
 * explains that nothing can be opened. Wayland sockets are real ones, bound in a temporary folder
 * that serves as the runtime folder, while the X server is replaced by a function. The first test
 * covers socket paths and probing alone; the second runs the whole choice over a table of
 * environments.
 */
#include "services/linux/GraphicalSession.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace framewell {
namespace {

// Every expected problem ends with this text, so the table leaves it out and the comparison adds
// it.
constexpr const char* advice = "; run it inside a desktop session, or use --report for the plain-text report";

// A socket bound at `path`; listening or not.
struct UnixSocket {
    // Binding creates the socket file, but until listen is called a connection to it is refused.
    // That is how a socket left behind by an ended compositor looks, too.
    UnixSocket(const std::string& path, bool listening) {
        fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The address starts zeroed and the last byte is never written, so the path stays
        // terminated; a path too long for the field would be cut short.
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        if (listening) {
            EXPECT_EQ(::listen(fd, 4), 0);
        }
    }
    // Closing does not remove the socket file. The tests declare the folder first, so the
    // descriptors are closed before the folder object is destroyed.
    ~UnixSocket() { ::close(fd); }
    int fd;
};

TEST(WaylandSocket, TellsAListeningCompositorFromAStaleSocketAndNoSocket) {
    testing::TemporaryFolder run;
    UnixSocket live((run.path() / "wayland-1").string(), true);
    UnixSocket stale((run.path() / "wayland-2").string(), false);
    const std::string dir = run.path().string();
    EXPECT_EQ(WaylandSocket::probe(*WaylandSocket::path("wayland-1", dir)), WaylandSocket::State::answers);
    EXPECT_EQ(WaylandSocket::probe(*WaylandSocket::path("wayland-2", dir)),
              WaylandSocket::State::notListening);
    EXPECT_EQ(WaylandSocket::probe(*WaylandSocket::path("wayland-3", dir)), WaylandSocket::State::noSocket);
    // libwayland's rules: an absolute name is the path itself, an empty one is wayland-0, a relative one
    // needs the runtime folder.
    EXPECT_EQ(WaylandSocket::path("/x/w", ""), "/x/w");
    // The slash at the end of the folder is not doubled.
    EXPECT_EQ(WaylandSocket::path("", "/run/user/5/"), "/run/user/5/wayland-0");
    EXPECT_EQ(WaylandSocket::path("wayland-1", ""), std::nullopt);
}

TEST(GraphicalSession, OpensTheFirstDisplayThatAnswersInQtsOrderOrNamesWhatCouldNotBeOpened) {
    testing::TemporaryFolder run;
    const std::string dir = run.path().string();
    UnixSocket live((run.path() / "wayland-1").string(), true);
    UnixSocket stale((run.path() / "wayland-2").string(), false);
    GraphicalSession::Probes probes;
    // Just :0 has an X server, so :7 stands for a display that is set but dead.
    probes.x11 = [](const std::string& display) { return display == ":0"; };

    // An empty platform means that Qt is told nothing, either because the user's own setting
    // already works or because no display can be opened; the problem text tells the two apart.
    struct Case {
        std::string qtPlatform, waylandDisplay, display;
        std::optional<std::string> platform; // what Qt is told
        std::string problem;                 // empty: starts
    };
    const std::string noSocket = "the Wayland display wayland-9 (no socket at " + dir + "/wayland-9)";
    const std::string notListening =
        "the Wayland display wayland-2 (no compositor listens on " + dir + "/wayland-2)";
    // With "wayland;xcb" and wayland-9 the first entry has no socket, so xcb is passed on. With
    // "wayland-egl:option;xcb" and wayland-1 the first entry works, options and all, so the
    // setting is left as it is, although $DISPLAY is empty.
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
        // All cases share the two checks below, so a failure needs the variables to show which
        // case it was.
        SCOPED_TRACE("QT_QPA_PLATFORM=" + c.qtPlatform + " WAYLAND_DISPLAY=" + c.waylandDisplay +
                     " DISPLAY=" + c.display);
        // A case with no problem text expects nullopt, not an empty message.
        EXPECT_EQ(choice.problem, c.problem.empty() ? std::nullopt : std::optional(c.problem + advice));
        EXPECT_EQ(choice.platform, c.platform);
    }
}

} // namespace
} // namespace framewell
