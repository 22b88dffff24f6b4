/*
 * Checks the name and the priority a background queue gives its worker thread. Both are read from
 * inside a job on the queue and handed back through a promise, together with what a tool started
 * there reports.
 */
#include "services/posix/BackgroundThread.h"
#include "services/posix/PosixChildProcesses.h"
#include "services/posix/ThreadSerialQueue.h"

#include <filesystem>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

namespace framewell {
namespace {

TEST(LinuxBackgroundThread, ThreadNameKeepsTheLabelsLastPartsThatFit) {
    EXPECT_EQ(backgroundthread::threadName("com.veldtcraft.framewell.scan"), "framewell.scan");
    EXPECT_EQ(backgroundthread::threadName("short"), "short");
    EXPECT_EQ(backgroundthread::threadName("exactly.15bytes"), "exactly.15bytes");
    // A thread name on Linux holds 15 bytes. Here the last part alone is longer, so its first 15
    // are kept.
    EXPECT_EQ(backgroundthread::threadName("org.averyveryverylongpart"), "averyveryverylo");
    EXPECT_EQ(backgroundthread::threadName("trailing.dot.averyveryverylongpart."), "averyveryverylo");
}

TEST(LinuxBackgroundThread, TheScanQueuesWorkerIsNamedAndRunsAtLowPriorityThatToolsInherit) {
    std::unique_ptr<SerialQueue> queue = ThreadSerialQueue::factory()("com.veldtcraft.framewell.scan");
    std::promise<std::tuple<std::string, int, std::optional<std::string>>> seen;
    queue->async([&] {
        std::string name;
        std::ifstream(std::filesystem::path("/proc/self/task") / std::to_string(::gettid()) / "comm") >> name;
        errno = 0;
        // On Linux the niceness belongs to the thread, so the thread id is asked about; the
        // process id would give the main thread's.
        int niceness = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
        // `nice` without a command prints the niceness it runs at.
        auto child = PosixChildProcesses().run("/usr/bin/nice", {});
        seen.set_value({name, niceness, child});
    });
    auto [name, niceness, child] = seen.get_future().get();
    EXPECT_EQ(name, "framewell.scan");
    const int background = 10;
    // A test run started at niceness 15 expects 15, since the queue does not raise its priority
    // back to 10.
    const int expected = std::max(background, ::getpriority(PRIO_PROCESS, 0));
    EXPECT_EQ(niceness, expected);
    EXPECT_EQ(child, std::to_string(expected) + "\n");
    EXPECT_EQ(::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid())), ::getpriority(PRIO_PROCESS, 0))
        << "the calling thread keeps its priority";
}

} // namespace
} // namespace framewell
