/*
 * Checks a serial job queue that runs posted jobs on its own worker thread: order, thread name and
 * priority, and what happens when the queue is destroyed. Jobs capture the test's locals by
 * reference and report through atomics and promises, so a test has to wait on a promise or let the
 * queue's destructor finish before it reads the results. The lifetime tests use a promise or a
 * held mutex to fix which job is running when the queue goes.
 */
#include "services/linux/LinuxSerialQueue.h"

#include "services/posix/PosixChildProcesses.h"

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <sys/resource.h>
#include <unistd.h>

namespace framewell {
namespace {

TEST(LinuxSerialQueueTest, ThreadNameKeepsTheLabelsLastPartsThatFit) {
    // Linux keeps at most 15 bytes of a thread name. Here "veldtcraft.framewell.scan" has 25 bytes
    // and "framewell.scan" 14, so the cut falls at that dot; a last part that is too long by
    // itself keeps its first 15 bytes, and a trailing dot does not leave an empty name.
    EXPECT_EQ(LinuxSerialQueue::threadName("com.veldtcraft.framewell.scan"), "framewell.scan");
    EXPECT_EQ(LinuxSerialQueue::threadName("short"), "short");
    EXPECT_EQ(LinuxSerialQueue::threadName("exactly.15bytes"), "exactly.15bytes");
    EXPECT_EQ(LinuxSerialQueue::threadName("org.averyveryverylongpart"), "averyveryverylo");
    EXPECT_EQ(LinuxSerialQueue::threadName("trailing.dot.averyveryverylongpart."), "averyveryverylo");
}

TEST(LinuxSerialQueueTest, JobsFromManyThreadsRunOneAtATimeInTheirPostingOrder) {
    LinuxSerialQueue queue("test.order");
    std::mutex mutex;
    std::vector<std::pair<int, int>> ran; // (poster, sequence)
    std::atomic<int> running = 0;
    std::atomic<bool> overlapped = false;
    std::vector<std::thread> posters;
    for (int poster = 0; poster < 4; ++poster) {
        posters.emplace_back([&, poster] {
            for (int n = 0; n < 200; ++n) {
                queue.async([&, poster, n] {
                    // fetch_add returns the count before the addition, so anything but 0 means
                    // another job is between its own add and subtract.
                    if (running.fetch_add(1) != 0) {
                        overlapped = true;
                    }
                    {
                        // The lock keeps the vector intact even if jobs do overlap, so that such a
                        // failure shows in the flag instead of corrupting the list.
                        std::lock_guard lock(mutex);
                        ran.emplace_back(poster, n);
                    }
                    running.fetch_sub(1);
                });
            }
        });
    }
    for (auto& poster : posters) {
        poster.join();
    }
    std::promise<void> drained;
    // Posted after the joins, this job stands behind all 800 others; once it has run, the vector
    // can be read without the lock.
    queue.async([&] { drained.set_value(); });
    drained.get_future().wait();

    EXPECT_FALSE(overlapped);
    ASSERT_EQ(ran.size(), 800u);
    // Posters may interleave freely: (0,0), (2,0), (0,1) passes, while (0,1) before (0,0) does
    // not.
    std::vector<int> next(4, 0);
    for (auto [poster, n] : ran) {
        EXPECT_EQ(n, next[poster]++) << "jobs of one poster keep their order";
    }
}

TEST(LinuxSerialQueueTest, WorkerIsNamedAndRunsAtLowPriorityThatToolsInherit) {
    LinuxSerialQueue queue("com.veldtcraft.framewell.scan");
    std::promise<std::tuple<std::string, int, std::optional<std::string>>> seen;
    queue.async([&] {
        std::string name;
        std::ifstream(std::filesystem::path("/proc/self/task") / std::to_string(::gettid()) / "comm") >> name;
        errno = 0;
        // On Linux niceness belongs to the thread, so the worker has to ask with its own thread
        // id.
        int niceness = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
        // `nice` without a command prints the niceness it runs at.
        auto child = PosixChildProcesses().run("/usr/bin/nice", {});
        seen.set_value({name, niceness, child});
    });
    auto [name, niceness, child] = seen.get_future().get();
    EXPECT_EQ(name, "framewell.scan");
    // A larger number is a lower priority. If the test was itself started at a niceness above the
    // background one, the worker stays at that higher number.
    const int expected = std::max(LinuxSerialQueue::backgroundNiceness, ::getpriority(PRIO_PROCESS, 0));
    EXPECT_EQ(niceness, expected);
    EXPECT_EQ(child, std::to_string(expected) + "\n");
    EXPECT_EQ(::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid())), ::getpriority(PRIO_PROCESS, 0))
        << "the calling thread keeps its priority";
}

TEST(LinuxSerialQueueTest, DestroyingDropsWaitingJobsAndWaitsForTheRunningOne) {
    std::atomic<bool> runningFinished = false;
    std::atomic<bool> waitingRan = false;
    std::promise<void> started;
    {
        LinuxSerialQueue queue("test.drop");
        queue.async([&] {
            started.set_value();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            runningFinished = true;
        });
        queue.async([&] { waitingRan = true; });
        // Without this wait the scope could end before the first job starts, and that job might be
        // dropped as well.
        started.get_future().wait();
    }
    EXPECT_TRUE(runningFinished);
    EXPECT_FALSE(waitingRan);
}

// The last owner of the queue can be one of its own jobs (a scan job holding the last engine
// reference): the queue is then destroyed on its own thread, which must not join itself.
TEST(LinuxSerialQueueTest, LastOwnerReleasedByItsOwnJob) {
    auto queue = std::make_shared<LinuxSerialQueue>("test.self");
    std::promise<void> released;
    std::atomic<bool> laterRan = false;
    std::mutex gate;
    // Held until the test has reset its own pointer, so the reference inside the job is surely the
    // last one.
    std::unique_lock hold(gate);
    queue->async([owner = queue, &gate, &released]() mutable {
        std::lock_guard wait(gate); // until the test has let go of its own reference
        owner.reset();
        released.set_value();
    });
    queue->async([&] { laterRan = true; });
    queue.reset();
    hold.unlock();
    // The time limit turns a worker stuck in its own destruction into a failure instead of a hang.
    EXPECT_EQ(released.get_future().wait_for(std::chrono::seconds(5)), std::future_status::ready);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(laterRan) << "jobs waiting when the queue went are dropped";
}

} // namespace
} // namespace framewell
