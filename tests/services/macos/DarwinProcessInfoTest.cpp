/*
 * Checks how processes are identified on macOS, and where the application's support files go. A
 * process is recognised by its pid, its name and its start time together, since a pid can be given
 * to another process later: startTime() yields the value that isRunning() must be given back.
 * Sleeping child processes with chosen file names supply the cases that the test's own process
 * cannot.
 */
#include "services/macos/DarwinProcessInfo.h"

#include "services/macos/MacFolders.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/SleepingChild.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace framewell {
namespace {

using testing::SleepingChild;
using testing::TemporaryFolder;

TEST(DarwinProcessInfo, ThisProcessIsItsOwnExecutableStartedOnce) {
    DarwinProcessInfo info;
    const auto self = DarwinProcessInfo::executablePath(::getpid());
    ASSERT_TRUE(self);
    EXPECT_TRUE(self->is_absolute());
    const std::string name = self->filename().string();
    const auto start = info.startTime(info.ownPid(), name);
    ASSERT_TRUE(start);
    EXPECT_TRUE(info.isRunning(::getpid(), name, *start));
    // A start time that is off by one means a different process, even with the same pid and name.
    EXPECT_FALSE(info.isRunning(::getpid(), name, *start + 1));
    EXPECT_FALSE(info.isRunning(::getpid(), name + "x", *start));
}

TEST(DarwinProcessInfo, MatchesThePathsLastComponentOrTheKernelsCommandName) {
    TemporaryFolder folder;
    SleepingChild child(folder.path(), "framewell-sleeper-long-name");
    DarwinProcessInfo info;
    struct Case {
        std::string processName;
        bool expected;
    };
    // The name must match in full or be exactly the first 16 bytes: "framewell-sleepe" has 16 and
    // passes, "framewell-sleep" has 15 and does not. The child's original program name, sleep,
    // does not count either.
    const std::vector<Case> cases = {
        {"framewell-sleeper-long-name", true}, // what ps -o comm ends with
        {"framewell-sleepe", true},            // the kernel's 16 bytes, where ps shows those
        {"framewell-sleep", false},
        {"sleep", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.processName);
        EXPECT_EQ(info.startTime(child.pid(), c.processName).has_value(), c.expected);
    }
    const auto path = DarwinProcessInfo::executablePath(child.pid());
    ASSERT_TRUE(path);
    EXPECT_EQ(path->filename(), "framewell-sleeper-long-name");
}

TEST(DarwinProcessInfo, AnEndedProcessAndImpossiblePidsAreNotRunning) {
    TemporaryFolder folder;
    SleepingChild child(folder.path(), "sleeper");
    DarwinProcessInfo info;
    const auto start = info.startTime(child.pid(), "sleeper");
    ASSERT_TRUE(start);
    // Kept before the child ends, so that the checks ask about the pid it had while running.
    const pid_t pid = child.pid();
    child.endNow();
    EXPECT_FALSE(info.isRunning(pid, "sleeper", *start));
    EXPECT_FALSE(DarwinProcessInfo::executablePath(pid));
    EXPECT_FALSE(info.startTime(0, "sleeper"));
    EXPECT_FALSE(info.startTime(-1, "sleeper"));
}

TEST(MacFolders, TheCatalogLivesInTheUsersApplicationSupport) {
    testing::ScopedEnvironment home("HOME", "/Users/someone");
    EXPECT_EQ(MacFolders::applicationSupportFile("watchers.json"),
              "/Users/someone/Library/Application Support/Framewell/watchers.json");
}

} // namespace
} // namespace framewell
