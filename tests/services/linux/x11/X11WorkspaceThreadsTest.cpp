/*
 * Uses one workspace from two threads at once to show that listing and looking up do not disturb
 * each other. A scan thread lists applications and displays 40 times while the main thread looks
 * up the same process 40 times. Desktop entries are added along the way, so they are read again
 * during the overlap. Each side counts its correct answers, and the totals are compared after the
 * join.
 */
#include "services/linux/x11/RandrDisplays.h"
#include "services/linux/x11/X11Workspace.h"
#include "services/posix/PosixSignals.h"
#include "tests/desktop/TempDesktopEntries.h"
#include "tests/desktop/TestWindowProcess.h"
#include "tests/desktop/XServer.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace framewell {
namespace {

using testing::TempDesktopEntries;
using testing::TestWindowProcess;
using testing::XServer;

// The scan thread lists applications and displays while the main thread looks one up, as a quit does; the
// two share the workspace's desktop entries and nothing else.
TEST(X11WorkspaceThreads, ScanAndMainThreadUseOneWorkspace) {
    std::string whyNot;
    auto server = XServer::startXvfb(whyNot);
    if (!server) {
        GTEST_SKIP() << "no X server: " << whyNot;
    }
    TempDesktopEntries entries;
    entries.write(TempDesktopEntries::Dir::first, "threads.desktop",
                  "[Desktop Entry]\nType=Application\nName=Threads\nStartupWMClass=Threads\n");
    auto window = TestWindowProcess::start(*server, {"--class", "Threads"}, whyNot);
    ASSERT_TRUE(window) << whyNot;
    X11Workspace workspace(std::make_shared<PosixSignals>(), entries.locations("C"),
                           FileManagerReveal("", ""), server->display());
    RandrDisplays displays(server->display());

    std::atomic<int> scans = 0;
    std::thread scanThread([&] {
        for (int i = 0; i < 40; ++i) {
            auto apps = workspace.runningApplications();
            auto list = displays.activeDisplayList(16);
            // Adds one only if the whole round was right: a single application, no display error
            // and no mirroring. The counter is atomic because it belongs to the other thread's
            // stack.
            scans += apps.size() == 1 && list.error == 0 && displays.isInMirrorSet(list.ids.at(0)) == false;
            // True for i = 0, 10, 20 and 30, so the entries change four times while both threads
            // use them.
            if (i % 10 == 0) {
                entries.write(TempDesktopEntries::Dir::second, "extra" + std::to_string(i) + ".desktop",
                              "[Desktop Entry]\nType=Application\nName=Extra\n");
            }
        }
    });
    int lookups = 0;
    for (int i = 0; i < 40; ++i) {
        auto app = workspace.applicationWithPid(window->pid());
        lookups += app && app->localizedName == "Threads";
    }
    // Must come before the totals are read, and before the objects used by the thread are
    // destroyed.
    scanThread.join();
    EXPECT_EQ(scans, 40);
    EXPECT_EQ(lookups, 40);
}

} // namespace
} // namespace framewell
