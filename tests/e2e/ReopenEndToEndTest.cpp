// Launching Framewell again must always put its results window in front of the user: from the dock,
// from another desktop, after it was closed. The real program under Xvfb with openbox (four desktops)
// and a tray host; the user's side is played with xdotool, and each step leaves a screenshot.
#include "Session.h"
#include "TestDesktop.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace framewell {
namespace {

using testing::Session;
using testing::TestDesktop;
using namespace std::chrono_literals;

TEST(ReopenEndToEnd, ALaterLaunchBringsTheWindowBackFromTheDockAnotherDesktopAndClosed) {
    TestDesktop desktop;
    std::string why;
    if (!desktop.startServer(why) || !desktop.startWindowManager(why) || !desktop.startTray(why)) {
        GTEST_SKIP() << why;
    }
    Session session;
    const std::string machine = std::string(FRAMEWELL_SOURCE_DIR) + "/tests/data/machines/watch-mac";
    auto env = session.env(desktop);
    env.push_back("DESKTOP_STARTUP_ID=");
    session.app = session.launch({"--simulate", machine, "--show-results"}, env, "e2e-reopen-app.log");
    ASSERT_TRUE(session.app);
    const int pid = session.app->pid();
    std::optional<TestDesktop::ManagedWindow> window;
    auto results = [&] { return (window = desktop.managedWindow("Framewell", pid)).has_value(); };
    ASSERT_TRUE(TestDesktop::waitFor([&] { return results() && window->viewable; }, 15s))
        << "no results window; see e2e-reopen-app.log";

    // The user acts on the desktop itself (a click on the background), and later launches Framewell.
    auto userClicksTheBackground = [&] { desktop.run({"xdotool", "mousemove", "20", "740", "click", "1"}); };
    auto launchAgain = [&](const std::string& log, const std::string& startupId = {}) {
        auto env = session.env(desktop);
        env.push_back("DESKTOP_STARTUP_ID=" + startupId);
        auto second = session.launch({}, env, log);
        ASSERT_TRUE(second);
        EXPECT_EQ(second->waitForExit(10s), std::optional<int>(0)) << "see " << log;
    };
    auto inFront = [&] {
        return results() && window->viewable && window->wmState == 1 &&
               window->desktop == desktop.currentDesktop() && desktop.activeWindow() == window->id;
    };
    auto describe = [&] {
        results();
        return "desktop " + std::to_string(window ? window->desktop : -9) + " of " +
               std::to_string(desktop.currentDesktop()) + ", WM_STATE " +
               std::to_string(window ? window->wmState : -9) + ", viewable " +
               std::to_string(window && window->viewable) + ", active " +
               std::to_string(desktop.activeWindow()) + " (ours " + std::to_string(window ? window->id : 0) +
               ")";
    };

    // Opened at launch, in front.
    ASSERT_TRUE(TestDesktop::waitFor(inFront, 10s)) << "at launch: " << describe();

    // Minimised. The window is activated once more when the program first draws it, which on a loaded
    // machine can come after a minimise made at once and undo it: the user would minimise it again.
    bool minimised = false;
    for (int attempt = 0; attempt < 3 && !minimised; ++attempt) {
        desktop.run({"xdotool", "windowminimize", std::to_string(window->id)});
        minimised = TestDesktop::waitFor([&] { return results() && window->wmState == 3; }, 3s) &&
                    !TestDesktop::waitFor([&] { return results() && window->wmState != 3; }, 500ms);
    }
    ASSERT_TRUE(minimised) << describe();
    userClicksTheBackground();
    launchAgain("e2e-reopen-minimised.log");
    EXPECT_TRUE(TestDesktop::waitFor(inFront, 5s)) << "from the dock: " << describe();
    desktop.settledScreenshot().save(QString::fromStdString(session.artifact("e2e-reopen-from-dock.png")));

    // Left behind on the first desktop while the user works on the third.
    desktop.run({"xdotool", "set_desktop", "2"});
    ASSERT_TRUE(TestDesktop::waitFor(
        [&] { return desktop.currentDesktop() == 2 && results() && !window->viewable; }, 5s))
        << describe();
    userClicksTheBackground();
    // This time as a launcher with startup notification starts it (an id without a time in it).
    launchAgain("e2e-reopen-other-desktop.log", "e2e-launcher-2");
    EXPECT_TRUE(TestDesktop::waitFor(inFront, 5s)) << "from another desktop: " << describe();
    EXPECT_EQ(desktop.currentDesktop(), 2); // the window came to the user, not the user to the window
    EXPECT_EQ(desktop.textProperty(window->id, "_NET_STARTUP_ID"), "e2e-launcher-2");
    desktop.settledScreenshot().save(
        QString::fromStdString(session.artifact("e2e-reopen-other-desktop.png")));

    // Closed with the window manager's close key: hidden (the toolkit may give it a new native window when
    // it comes back), and shown again. The key goes to the window that has the keyboard's focus; as with
    // the minimise above, the activation that comes with the first drawing can undo a close made at once,
    // and the user would close it again.
    bool closed = false;
    for (int attempt = 0; attempt < 3 && !closed; ++attempt) {
        ASSERT_TRUE(TestDesktop::waitFor([&] { return results() && desktop.hasInputFocus(window->id); }, 5s))
            << describe();
        desktop.run({"xdotool", "key", "alt+F4"});
        auto gone = [&] { return !results() || !window->viewable; };
        closed = TestDesktop::waitFor(gone, 3s) && !TestDesktop::waitFor([&] { return !gone(); }, 500ms);
    }
    ASSERT_TRUE(closed) << describe();
    userClicksTheBackground();
    launchAgain("e2e-reopen-closed.log");
    EXPECT_TRUE(TestDesktop::waitFor(inFront, 5s)) << "after closing: " << describe();
    desktop.settledScreenshot().save(QString::fromStdString(session.artifact("e2e-reopen-closed.png")));
    EXPECT_TRUE(session.app->running());
}

} // namespace
} // namespace framewell
