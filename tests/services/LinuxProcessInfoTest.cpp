/*
 * Checks against real processes that a pid counts as running only together with a fitting name.
 * Each test starts something live, a renamed sleeping child or a thread, and asks about it while
 * it still runs. Refusing a reused or wrong pid depends on both halves of the question, so names,
 * ended processes and thread ids are each tried.
 */
#include "services/linux/LinuxProcessInfo.h"

#include "tests/support/SleepingChild.h"
#include "tests/support/TemporaryFolder.h"

#include <atomic>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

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
        EXPECT_EQ(info.isRunning(child.pid(), c.processName), c.expected);
    }
}

TEST(LinuxProcessInfoTest, EndedProcessAndImpossiblePidsAreNotRunning) {
    TemporaryFolder folder;
    SleepingChild child(folder.path(), "sleeper");
    LinuxProcessInfo info;
    ASSERT_TRUE(info.isRunning(child.pid(), "sleeper"));
    // Copied while the child lives, so the question after endNow() does not depend on what
    // child.pid() gives by then.
    const pid_t pid = child.pid();
    child.endNow();
    EXPECT_FALSE(info.isRunning(pid, "sleeper"));
    // To kill(), 0 and -1 mean a process group and every process it may signal, so neither can be
    // taken for one running process.
    EXPECT_FALSE(info.isRunning(0, "sleeper"));
    EXPECT_FALSE(info.isRunning(-1, "sleeper"));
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
    // The id is 0 until the thread has stored its own, and asking earlier would test pid 0
    // instead.
    while (liveId == 0) {
        std::this_thread::yield();
    }
    std::string comm;
    // A new thread takes over the name of the thread that made it, so this name fits the process
    // as well. That leaves the id as the only reason for the refusal below.
    std::ifstream(std::filesystem::path("/proc") / std::to_string(liveId.load()) / "comm") >> comm;
    EXPECT_FALSE(comm.empty()) << "/proc answers for a thread id";
    EXPECT_FALSE(LinuxProcessInfo().isRunning(liveId, comm));
    EXPECT_TRUE(LinuxProcessInfo().isRunning(::getpid(), comm));
    // Only now may the thread end, since it had to be alive for the checks. They are EXPECTs
    // because an early return would destroy a joinable thread and terminate the program.
    stop = true;
    live.join();
}

} // namespace
} // namespace framewell
