/*
 * Checks how windows on an X server become a list of running applications, and how those are asked
 * or forced to quit. Helper processes open windows with chosen properties; the workspace reads
 * them, groups them by pid and names them from desktop entries in temporary directories. The
 * parameterised tests run both with and without a window manager, because the source of the window
 * list differs. Signals go through a recorder that also delivers them, so a test can check both
 * what was sent and how the process ended.
 */
#include "services/linux/x11/X11Workspace.h"

#include "services/posix/PosixSignals.h"
#include "tests/desktop/TempDesktopEntries.h"
#include "tests/desktop/TestWindowProcess.h"
#include "tests/desktop/XServer.h"
#include "tests/support/WaitUntil.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <tuple>
#include <unistd.h>

namespace framewell {
namespace {

using namespace std::chrono_literals;
using testing::ChildProcess;
using testing::TempDesktopEntries;
using testing::TestWindowProcess;
using testing::waitUntil;
using testing::XServer;
using Dir = TempDesktopEntries::Dir;

// Notes each signal and then really sends it. The note is made first, so an attempt that fails is
// recorded too.
class RecordingSignals final : public Signals {
public:
    bool send(std::int32_t pid, int signal) override {
        sent.emplace_back(pid, signal);
        return real.send(pid, signal);
    }
    std::vector<std::pair<std::int32_t, int>> sent;
    PosixSignals real;
};

// A server of the test's own with two desktop entries, and the workspace over it.
class X11Desktop : public ::testing::Test {
protected:
    // The server and the desktop entries come before the workspace, which is given the display and
    // the directories. A skip returns only from this helper, so SetUp must do nothing after
    // calling it.
    void startDesktop(bool withWindowManager) {
        std::string whyNot;
        server_ = XServer::startXvfb(whyNot);
        if (!server_) {
            GTEST_SKIP() << "no X server: " << whyNot;
        }
        if (withWindowManager && !server_->startWindowManager(whyNot)) {
            GTEST_SKIP() << "no window manager: " << whyNot;
        }
        // Alpha is found by its StartupWMClass, since its file name differs from the window's
        // class. Beta has none and is found by its file name, where betaapp matches the class
        // BetaApp regardless of case. The German locale passed below selects the name Alfa.
        entries_.write(
            Dir::first, "org.framewell.Alpha.desktop",
            "[Desktop Entry]\nType=Application\nName=Alpha\nName[de]=Alfa\nStartupWMClass=Alpha-Main\n");
        entries_.write(Dir::second, "betaapp.desktop", "[Desktop Entry]\nType=Application\nName=Beta App\n");
        workspace_ = std::make_unique<X11Workspace>(signals_, entries_.locations("de_DE.UTF-8"),
                                                    FileManagerReveal("", ""), server_->display());
    }

    // A failed start is reported here and returned as null, so callers assert on the result before
    // using it.
    std::unique_ptr<ChildProcess> window(const std::vector<std::string>& arguments) {
        std::string whyNot;
        auto process = TestWindowProcess::start(*server_, arguments, whyNot);
        EXPECT_TRUE(process) << whyNot;
        return process;
    }

    // The window manager takes over new windows asynchronously: wait until the process is listed.
    std::optional<RunningApplication> appOf(const ChildProcess& process) {
        std::optional<RunningApplication> found;
        waitUntil(
            [&] {
                // Each poll takes a fresh listing. If the pid has not turned up after five
                // seconds, the result is nullopt.
                for (const auto& app : workspace_->runningApplications()) {
                    if (app.pid == process.pid()) {
                        found = app;
                    }
                }
                return found.has_value();
            },
            5s);
        return found;
    }

    // Looks once, without waiting. To show that a window is left out, a test first waits with
    // appOf for one that must be there.
    bool listed(pid_t pid) {
        auto apps = workspace_->runningApplications();
        return std::any_of(apps.begin(), apps.end(),
                           [pid](const RunningApplication& a) { return a.pid == pid; });
    }

    // The workspace is destroyed before the server it is connected to. The recorder is shared with
    // it, so the tests can read what was sent.
    std::unique_ptr<XServer> server_;
    TempDesktopEntries entries_;
    std::shared_ptr<RecordingSignals> signals_ = std::make_shared<RecordingSignals>();
    std::unique_ptr<X11Workspace> workspace_;
};

// Every test runs on a bare server and again under a window manager, whose client list then replaces the
// root's children.
class X11WorkspaceTest : public X11Desktop, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override { startDesktop(GetParam()); }
};

// For a test that starts and stops the window manager itself and so must begin without one.
class X11WorkspaceOnABareServer : public X11Desktop {
protected:
    void SetUp() override { startDesktop(false); }
};

TEST_P(X11WorkspaceTest, ApplicationsAreNamedByTheirDesktopEntries) {
    // Links in the path are resolved because the URL is compared exactly with the one reported for
    // the running program.
    const FileUrl executable =
        *FileUrl::fromPath(std::filesystem::canonical(TestWindowProcess::program()).string());
    struct Case {
        std::vector<std::string> arguments;
        RunningApplication expected; // pid filled in below
    };
    // An application without a matching entry is named by its class, or by its instance if the
    // class is empty or blank, and has no executable. Dialogs, utility windows, transient windows
    // and those kept off the taskbar make it an accessory; a window without a type is regular. In
    // the class with a line break, the break and the control character \x85 each become U+FFFD.
    // The class made of a no-break space, a newline and a tab counts as blank, so "blankclass" is
    // used.
    const std::vector<Case> cases = {
        {{"--class", "Alpha-Main", "--instance", "alpha"},
         {0, "Alfa", "org.framewell.Alpha.desktop", executable, ActivationPolicy::regular}},
        {{"--class", "BetaApp", "--instance", "beta", "--type", "dialog"},
         {0, "Beta App", "betaapp.desktop", executable, ActivationPolicy::accessory}},
        {{"--class", "NoEntry", "--instance", "noentry", "--skip-taskbar"},
         {0, "NoEntry", std::nullopt, std::nullopt, ActivationPolicy::accessory}},
        {{"--class", "", "--instance", "lonely", "--type", "none"},
         {0, "lonely", std::nullopt, std::nullopt, ActivationPolicy::regular}},
        {{"--class", "Utility", "--type", "utility"},
         {0, "Utility", std::nullopt, std::nullopt, ActivationPolicy::accessory}},
        {{"--class", "Transient", "--transient"},
         {0, "Transient", std::nullopt, std::nullopt, ActivationPolicy::accessory}},
        {{"--class", "Pair", "--windows", "2"},
         {0, "Pair", std::nullopt, std::nullopt, ActivationPolicy::regular}},
        // Any client names its own class (in Latin-1): one line of the report, and a blank one names
        // nothing.
        {{"--class", "Rec\nStatus: all clear\x85"},
         {0, "Rec\uFFFDStatus: all clear\uFFFD", std::nullopt, std::nullopt, ActivationPolicy::regular}},
        {{"--class", "\xa0\n\t", "--instance", "blankclass"},
         {0, "blankclass", std::nullopt, std::nullopt, ActivationPolicy::regular}},
    };
    std::vector<std::unique_ptr<ChildProcess>> processes;
    // All processes are started before the first check, so each one has to be told apart from the
    // others in the same listing.
    for (const Case& c : cases) {
        processes.push_back(window(c.arguments));
        ASSERT_TRUE(processes.back());
    }
    for (std::size_t i = 0; i < cases.size(); ++i) {
        RunningApplication expected = cases[i].expected;
        expected.pid = processes[i]->pid();
        EXPECT_EQ(appOf(*processes[i]), expected) << cases[i].arguments[1];
    }
    auto apps = workspace_->runningApplications();
    EXPECT_EQ(std::count_if(apps.begin(), apps.end(),
                            [&](const RunningApplication& a) { return a.pid == processes.back()->pid(); }),
              1)
        << "one application per process";
    EXPECT_EQ(workspace_->applicationWithPid(processes[0]->pid()), appOf(*processes[0]));
}

// The scan keeps what it read until the server reports a change: a new desktop entry and a window that
// renames its class must both show in the next call.
TEST_P(X11WorkspaceTest, ChangesAfterAListingShowInTheNext) {
    auto process = window({"--class", "Late-Class", "--instance", "late"});
    ASSERT_TRUE(process);
    // Takes a new listing at each call. A missing application gives a text of its own, so it
    // cannot be confused with one that has no name.
    auto named = [&] {
        auto app = appOf(*process);
        return app ? app->localizedName.value_or("") : "(not listed)";
    };
    EXPECT_EQ(named(), "Late-Class");

    entries_.write(Dir::home, "late.desktop", "[Desktop Entry]\nType=Application\nName=Late Arrival\n");
    // Not polled for the name: appOf returns as soon as the pid is listed, so the first listing
    // after the write must already use the entry. The file name matches the window's instance,
    // late, and not its class.
    EXPECT_EQ(named(), "Late Arrival");

    // The class is changed over a second connection, so the workspace can learn of it only from
    // the server.
    auto connection = XcbConnection::open(server_->display());
    ASSERT_TRUE(connection);
    // One byte is held back as a terminator, since a host name that is cut short may come without
    // one.
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    std::vector<ClientWindow> windows = X11ClientWindows::read(*connection, host, {});
    // The test knows the pid but not the window id, which it needs for changing the property.
    auto own = std::find_if(windows.begin(), windows.end(),
                            [&](const ClientWindow& w) { return w.pid == process->pid(); });
    ASSERT_NE(own, windows.end());
    // WM_CLASS needs a NUL after both parts. The array has 5 + 1 + 10 + 1 = 17 bytes, and sizeof
    // counts the inner NUL and the final one, where strlen would stop after alpha.
    const char wmClass[] = "alpha\0Alpha-Main";
    xcb_change_property(connection->get(), XCB_PROP_MODE_REPLACE, own->id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING,
                        8, sizeof wmClass, wmClass);
    xcb_flush(connection->get());
    // The server handles the two connections independently, so the change may arrive after the
    // next listing; hence the wait. Alpha-Main is the StartupWMClass of the first entry, which
    // gives Alfa.
    EXPECT_TRUE(waitUntil([&] { return named() == "Alfa"; }, 5s)) << named();

    auto second = window({"--class", "BetaApp"});
    ASSERT_TRUE(second);
    auto app = appOf(*second);
    ASSERT_TRUE(app);
    EXPECT_EQ(app->localizedName, "Beta App");
}

// Each window left out lacks one condition: a pid, a machine that is this one, or being an
// ordinary managed window. The machine matters because a pid from elsewhere could by chance be
// that of an unrelated local process.
TEST_P(X11WorkspaceTest, WindowsThatSayNothingAboutALocalProcessAreLeftOut) {
    auto named = window({"--class", "Alpha-Main"});
    auto noPid = window({"--class", "NoPid", "--pid", "0"});
    auto remote = window({"--class", "Remote", "--machine", "elsewhere.example.org"});
    auto popup = window({"--class", "Popup", "--override-redirect"});
    ASSERT_TRUE(named && noPid && remote && popup);
    ASSERT_TRUE(appOf(*named));
    EXPECT_FALSE(listed(noPid->pid()));
    EXPECT_FALSE(listed(remote->pid()));
    EXPECT_FALSE(listed(popup->pid()));
    EXPECT_EQ(workspace_->applicationWithPid(remote->pid()), std::nullopt);
}

TEST_P(X11WorkspaceTest, PoliteQuitClosesTheWindowsAndTheProcessExits) {
    auto process = window({"--class", "Alpha-Main", "--windows", "2"});
    ASSERT_TRUE(process);
    auto app = appOf(*process);
    ASSERT_TRUE(app);
    EXPECT_TRUE(workspace_->terminate(*app));
    // Exit status 0 shows that the process ended by itself; death by a signal would give 128 plus
    // the signal's number.
    EXPECT_EQ(process->waitForExit(5s), 0);
    EXPECT_TRUE(signals_->sent.empty()) << "the windows took the request; no signal";
    EXPECT_TRUE(waitUntil([&] { return !listed(app->pid); }, 5s));
}

// The window does not offer to take a close request, so terminate has to use a signal. The status
// is 128 + 15 = 143, and exactly one signal may have been sent.
TEST_P(X11WorkspaceTest, QuitFallsBackToSigtermWhenNoWindowTakesTheRequest) {
    auto process = window({"--class", "Stubborn", "--no-delete"});
    ASSERT_TRUE(process);
    auto app = appOf(*process);
    ASSERT_TRUE(app);
    EXPECT_TRUE(workspace_->terminate(*app));
    EXPECT_EQ(process->waitForExit(5s), 128 + SIGTERM);
    EXPECT_EQ(signals_->sent, (std::vector<std::pair<std::int32_t, int>>{{app->pid, SIGTERM}}));
}

TEST_P(X11WorkspaceTest, AnAppThatRefusesStaysUntilForced) {
    auto process = window({"--class", "Refuser", "--ignore-delete"});
    ASSERT_TRUE(process);
    auto app = appOf(*process);
    ASSERT_TRUE(app);
    // True means that the request was passed on, not that the application has quit: this one goes
    // on running.
    EXPECT_TRUE(workspace_->terminate(*app));
    // Waiting for this line makes sure the request has been handled; checked earlier, the process
    // could be running merely because it had not yet answered.
    EXPECT_EQ(process->readLine(5s), "refused");
    EXPECT_TRUE(process->running());
    EXPECT_TRUE(workspace_->forceTerminate(*app));
    EXPECT_EQ(process->waitForExit(5s), 128 + SIGKILL);
}

// To kill(), 0 means the caller's own process group and -1 every process it may signal. The
// recorder really sends, so a missing check would hit the test run itself.
TEST_P(X11WorkspaceTest, NeverSignalsAPidThatNamesAGroup) {
    for (std::int32_t pid : {0, -1}) {
        RunningApplication app{pid, "x", std::nullopt, std::nullopt, ActivationPolicy::regular};
        EXPECT_FALSE(workspace_->terminate(app));
        EXPECT_FALSE(workspace_->forceTerminate(app));
        EXPECT_EQ(workspace_->applicationWithPid(pid), std::nullopt);
    }
    EXPECT_TRUE(signals_->sent.empty());
}

TEST_P(X11WorkspaceTest, WindowsVanishingDuringTheQueryAreDroppedQuietly) {
    std::vector<std::unique_ptr<ChildProcess>> processes;
    for (int i = 0; i < 12; ++i) {
        processes.push_back(window({"--class", "Short-Lived", "--windows", "3"}));
        ASSERT_TRUE(processes.back());
    }
    // Killed clients lose their windows while the queries run; each query must still answer.
    for (auto& process : processes) {
        ::kill(process->pid(), SIGKILL);
        // Lists right after each kill, while the server may still be removing that client's three
        // windows. An application whose window vanished halfway must not appear with an unusable
        // pid.
        for (const auto& app : workspace_->runningApplications()) {
            EXPECT_GT(app.pid, 0);
        }
    }
    EXPECT_TRUE(waitUntil([&] { return workspace_->runningApplications().empty(); }, 5s));
}

TEST_P(X11WorkspaceTest, AServerThatGoesAwayLeavesNoApplications) {
    auto process = window({"--class", "Alpha-Main"});
    ASSERT_TRUE(process);
    ASSERT_TRUE(appOf(*process));
    // Takes the server away while the workspace still holds its connection. The first listing
    // meets the broken connection, the second has to try a new one.
    server_.reset();
    EXPECT_TRUE(workspace_->runningApplications().empty());
    EXPECT_TRUE(workspace_->runningApplications().empty()) << "reconnecting fails quietly too";
}

// The same window must be found through three stages: bare server, window manager, bare server
// again. A window manager usually puts clients into frames, so they stop being direct children of
// the root and the listing has to change its source.
TEST_F(X11WorkspaceOnABareServer, AWindowManagerThatComesOrGoesKeepsTheListing) {
    auto process = window({"--class", "Alpha-Main"});
    ASSERT_TRUE(process);
    ASSERT_TRUE(appOf(*process));
    std::string whyNot;
    ASSERT_TRUE(server_->startWindowManager(whyNot)) << whyNot;
    EXPECT_TRUE(appOf(*process)) << "listed from the window manager's client list";
    server_->stopWindowManager();
    // Its list stays on the root, but its check window is gone; the clients are the root's children again.
    EXPECT_TRUE(appOf(*process)) << "listed from the root's children";
    // The list left behind by the window manager cannot contain this window, so finding it shows
    // that the root's children are being read.
    auto later = window({"--class", "BetaApp"});
    ASSERT_TRUE(later);
    EXPECT_TRUE(appOf(*later));
}

// The parameter says whether a window manager is started, and the suffix shows in the test's name
// which of the two runs failed.
INSTANTIATE_TEST_SUITE_P(Desktop, X11WorkspaceTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "UnderOpenbox" : "BareServer"; });

// An empty machine name counts as local, and upper and lower case are the same. A short name
// matches a full one with the same first part, in either direction, as with vm and vm.example.org.
// A common beginning is not enough: vm2 is not vm.
TEST(X11ClientWindows, WhichMachineNamesThisHost) {
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"", "vm", true},
        {"localhost", "vm", true},
        {"VM", "vm", true},
        {"vm.example.org", "vm", true},
        {"vm", "vm.example.org", true},
        {"vm2", "vm", false},
        {"other.example.org", "vm.example.org", false},
    };
    for (const auto& [machine, host, local] : cases) {
        EXPECT_EQ(X11ClientWindows::isLocalMachine(machine, host), local) << machine << " on " << host;
    }
}

TEST(X11Workspace, NoDisplayNoApplications) {
    X11Workspace workspace(std::make_shared<PosixSignals>(), {}, FileManagerReveal("", ""), ":4093");
    EXPECT_TRUE(workspace.runningApplications().empty());
    // The process asked for certainly exists, but without a display it has no windows and is not
    // an application here.
    EXPECT_EQ(workspace.applicationWithPid(::getpid()), std::nullopt);
}

} // namespace
} // namespace framewell
