/*
 * Checks a queue that runs its jobs one at a time on a worker thread of its own, after an optional
 * preparation step on that same thread. Jobs run alongside the test, so a test waits for a promise
 * set by a job before it reads what the jobs wrote. The later tests cover destruction, where a
 * running job is finished and the waiting ones are dropped, even when the queue is destroyed from
 * inside a job.
 */
#include "services/posix/ThreadSerialQueue.h"

#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

namespace framewell {
namespace {

TEST(ThreadSerialQueueTest, PreparesItsOwnThreadBeforeTheFirstJob) {
    std::promise<std::thread::id> prepared;
    std::promise<std::thread::id> ran;
    std::atomic<bool> preparedFirst = false;
    std::atomic<bool> wasPrepared = false;
    ThreadSerialQueue queue([&] {
        wasPrepared = true;
        prepared.set_value(std::this_thread::get_id());
    });
    queue.async([&] {
        // The flag is copied inside the job, because by the time the test looks the preparation
        // could be over in either order.
        preparedFirst = wasPrepared.load();
        ran.set_value(std::this_thread::get_id());
    });
    const std::thread::id worker = ran.get_future().get();
    EXPECT_TRUE(preparedFirst);
    EXPECT_EQ(prepared.get_future().get(), worker);
    EXPECT_NE(worker, std::this_thread::get_id());
}

TEST(ThreadSerialQueueTest, JobsFromManyThreadsRunOneAtATimeInTheirPostingOrder) {
    ThreadSerialQueue queue;
    std::mutex mutex;
    std::vector<std::pair<int, int>> ran; // (poster, sequence)
    std::atomic<int> running = 0;
    std::atomic<bool> overlapped = false;
    std::vector<std::thread> posters;
    for (int poster = 0; poster < 4; ++poster) {
        posters.emplace_back([&, poster] {
            for (int n = 0; n < 200; ++n) {
                queue.async([&, poster, n] {
                    // fetch_add returns the old value, so anything but 0 means another job was
                    // still between the two counter updates.
                    if (running.fetch_add(1) != 0) {
                        overlapped = true;
                    }
                    {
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
    // Posted after the posters have been joined, so it is last in line. Once it has run, the 800
    // jobs are done and ran can be read without the lock.
    queue.async([&] { drained.set_value(); });
    drained.get_future().wait();

    EXPECT_FALSE(overlapped);
    ASSERT_EQ(ran.size(), 800u);
    std::vector<int> next(4, 0);
    for (auto [poster, n] : ran) {
        // Order between posters is left open: (0,0), (2,0), (0,1) passes, while (0,1) before (0,0)
        // fails.
        EXPECT_EQ(n, next[poster]++) << "jobs of one poster keep their order";
    }
}

TEST(ThreadSerialQueueTest, DestroyingDropsWaitingJobsAndWaitsForTheRunningOne) {
    std::atomic<bool> runningFinished = false;
    std::atomic<bool> waitingRan = false;
    std::promise<void> started;
    {
        ThreadSerialQueue queue;
        queue.async([&] {
            started.set_value();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            runningFinished = true;
        });
        queue.async([&] { waitingRan = true; });
        // Makes sure the destructor meets one job running and one waiting; without it the first
        // job might be dropped too.
        started.get_future().wait();
    }
    EXPECT_TRUE(runningFinished);
    EXPECT_FALSE(waitingRan);
}

// The last owner of the queue can be one of its own jobs (a scan job holding the last engine
// reference): the queue is then destroyed on its own thread, which must not join itself.

TEST(ThreadSerialQueueTest, LastOwnerReleasedByItsOwnJob) {
    auto queue = std::make_shared<ThreadSerialQueue>();
    std::promise<void> released;
    std::atomic<bool> laterRan = false;
    std::mutex gate;
    // Locked before the job is posted, so the job cannot drop its reference first. After
    // queue.reset() and the unlock, the job holds the last one.
    std::unique_lock hold(gate);
    queue->async([owner = queue, &gate, &released]() mutable {
        std::lock_guard wait(gate); // until the test has let go of its own reference
        owner.reset();
        released.set_value();
    });
    queue->async([&] { laterRan = true; });
    queue.reset();
    hold.unlock();
    EXPECT_EQ(released.get_future().wait_for(std::chrono::seconds(5)), std::future_status::ready);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(laterRan) << "jobs waiting when the queue went are dropped";
}

} // namespace
} // namespace framewell
