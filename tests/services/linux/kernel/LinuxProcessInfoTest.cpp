#include "services/linux/kernel/LinuxProcessInfo.h"

#include "tests/support/SleepingChild.h"
#include "tests/support/TemporaryFolder.h"

#include <atomic>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace framewell {
namespace {

using testing::SleepingChild;
using testing::TemporaryFolder;

TEST(LinuxProcessInfoTest, OwnPidIsThisProcess) {
    EXPECT_EQ(LinuxProcessInfo().ownPid(), ::getpid());
}

TEST(LinuxProcessInfoTest, MatchesTheNamesTheProcessTableCanShow) {
    TemporaryFolder folder;
    // Longer than the kernel keeps: the process table shows "framewell-sleep".
    SleepingChild child(folder.path(), "framewell-sleeper-long-name");
    LinuxProcessInfo info;
    struct Case {
        std::string processName;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"framewell-sleep", true},             // the command name, as Linux ps prints it
        {"framewell-sleeper-long-name", true}, // the executable's full file name
        {"framewell-slee", false},             // a shorter prefix is not what any table shows
        {"framewell-sleeper", false},
        {"sleep", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.processName);
        EXPECT_EQ(info.startTime(child.pid(), c.processName).has_value(), c.expected);
    }
}

// A script runs its interpreter under the script's name, which the table shows whole.
TEST(LinuxProcessInfoTest, AScriptIsKnownByTheNameTheTableShows) {
    TemporaryFolder folder;
    const auto script = folder.write("framewell-script-with-a-long-name", "#!/bin/sh\nsleep 30 &\nwait\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    std::string path = script.string();
    char* argv[] = {path.data(), nullptr};
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP); // ended with its sleep as a group
    pid_t pid = -1;
    ASSERT_EQ(::posix_spawn(&pid, path.c_str(), nullptr, &attributes, argv, environ), 0);
    ::posix_spawnattr_destroy(&attributes);
    LinuxProcessInfo info;
    std::optional<ProcessStartTime> start;
    for (int tries = 0; tries < 100 && !start; ++tries) { // until the shell has started
        start = info.startTime(pid, "framewell-script-with-a-long-name");
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(start);
    EXPECT_FALSE(info.startTime(pid, "sh"));
    ::kill(-pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

TEST(LinuxProcessInfoTest, EndedProcessAndImpossiblePidsAreNotRunning) {
    TemporaryFolder folder;
    SleepingChild child(folder.path(), "sleeper");
    LinuxProcessInfo info;
    const auto start = info.startTime(child.pid(), "sleeper");
    ASSERT_TRUE(start);
    EXPECT_TRUE(info.isRunning(child.pid(), "sleeper", *start));
    const pid_t pid = child.pid();
    child.endNow();
    EXPECT_FALSE(info.isRunning(pid, "sleeper", *start));
    EXPECT_FALSE(info.startTime(pid, "sleeper"));
    EXPECT_FALSE(info.startTime(0, "sleeper"));
    EXPECT_FALSE(info.startTime(-1, "sleeper"));
}

// The start time is field 22 of /proc/PID/stat, counted after the command name, which may hold spaces
// and parentheses of its own; a process that started at another time is another process.
TEST(LinuxProcessInfoTest, StartTimeIsReadPastAnyCommandNameAndTellsProcessesApart) {
    TemporaryFolder folder;
    SleepingChild child(folder.path(), "a) 1 2 (b");
    std::ifstream stat("/proc/" + std::to_string(child.pid()) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    ASSERT_EQ(text.find("(a) 1 2 (b) "), text.find('(')) << text;
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    for (int n = 3; n <= 22; ++n) {
        fields >> field;
    }
    LinuxProcessInfo info;
    const auto start = info.startTime(child.pid(), "a) 1 2 (b");
    ASSERT_TRUE(start);
    EXPECT_EQ(std::to_string(*start), field);
    EXPECT_TRUE(info.isRunning(child.pid(), "a) 1 2 (b", *start));
    EXPECT_FALSE(info.isRunning(child.pid(), "a) 1 2 (b", *start + 1));
    EXPECT_FALSE(info.isRunning(child.pid(), "sleep", *start));
}

TEST(LinuxProcessInfoTest, AThreadIdIsNotAProcess) {
    std::atomic<bool> stop = false;
    std::atomic<pid_t> liveId = 0;
    std::thread live([&] {
        liveId = ::gettid();
        while (!stop) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    while (liveId == 0) {
        std::this_thread::yield();
    }
    std::string comm;
    std::ifstream(std::filesystem::path("/proc") / std::to_string(liveId.load()) / "comm") >> comm;
    EXPECT_FALSE(comm.empty()) << "/proc answers for a thread id";
    EXPECT_FALSE(LinuxProcessInfo().startTime(liveId, comm));
    EXPECT_TRUE(LinuxProcessInfo().startTime(::getpid(), comm));
    stop = true;
    live.join();
}

} // namespace
} // namespace framewell
