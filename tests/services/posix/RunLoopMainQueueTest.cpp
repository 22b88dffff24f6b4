/*
 * Checks two main queues: one that runs its work in real time on the thread calling runUntil(),
 * and a manual one whose now() stays put while it waits. In both, runUntil() returns true once its
 * condition holds and false when the time is up. The tasks touch plain vectors and counters
 * without locks, which relies on them running on the same thread that checks the condition.
 */
#include "services/posix/RunLoopMainQueue.h"

#include "services/manual/ManualMainQueue.h"

#include <gtest/gtest.h>
#include <thread>

namespace framewell {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

TEST(RunLoopMainQueueTest, RunsPostedTasksInOrderOnTheLoopThreadUntilDone) {
    RunLoopMainQueue loop;
    std::vector<int> ran;
    const auto loopThread = std::this_thread::get_id();
    std::thread poster([&] {
        for (int n = 0; n < 100; ++n) {
            loop.post([&, n] {
                EXPECT_EQ(std::this_thread::get_id(), loopThread);
                ran.push_back(n);
            });
        }
    });
    EXPECT_TRUE(loop.runUntil([&] { return ran.size() == 100; }, 10s));
    poster.join();
    for (int n = 0; n < 100; ++n) {
        EXPECT_EQ(ran[n], n);
    }
}

TEST(RunLoopMainQueueTest, DelayedStepsRunAfterTheirDelayUnlessCancelled) {
    RunLoopMainQueue loop;
    const auto start = Clock::now();
    std::vector<std::string> ran;
    Clock::duration late{};
    loop.postAfter(0.05, [&] {
        ran.push_back("late");
        late = Clock::now() - start;
    });
    auto cancelled = loop.postAfter(0.02, [&] { ran.push_back("cancelled"); });
    loop.postAfter(0.01, [&] { ran.push_back("early"); });
    // Cancelled before the loop has run at all, so the step cannot have fired already.
    cancelled->cancel();
    EXPECT_TRUE(loop.runUntil([&] { return ran.size() == 2; }, 5s));
    EXPECT_EQ(ran, (std::vector<std::string>{"early", "late"}));
    // The start was taken before the step was posted, so 50 ms is a true lower bound.
    EXPECT_GE(late, 50ms);
    EXPECT_FALSE(loop.runUntil([&] { return ran.size() > 2; }, 50ms)) << "the cancelled step never comes";
}

TEST(RunLoopMainQueueTest, RepeatingTimerTicksEveryIntervalUntilInvalidatedFromAnyThread) {
    RunLoopMainQueue loop;
    std::vector<Clock::time_point> ticks;
    const auto start = Clock::now();
    auto timer = loop.scheduleRepeating(0.02, [&] { ticks.push_back(Clock::now()); });
    EXPECT_TRUE(loop.runUntil([&] { return ticks.size() == 3; }, 5s));
    EXPECT_GE(ticks[0] - start, 20ms);
    // The third tick is due 3 × 20 = 60 ms after scheduling. Only lower bounds are checked, since
    // a busy machine may delay a tick.
    EXPECT_GE(ticks[2] - start, 60ms);
    // Joining at once completes the invalidation before the loop runs again; the 100 ms below
    // would otherwise bring about five more ticks.
    std::thread([&] { timer->invalidate(); }).join();
    loop.runUntil([] { return false; }, 100ms);
    EXPECT_EQ(ticks.size(), 3u);
}

TEST(RunLoopMainQueueTest, RunUntilGivesUpAtTheTimeout) {
    RunLoopMainQueue loop;
    const auto start = Clock::now();
    EXPECT_FALSE(loop.runUntil([] { return false; }, 30ms));
    EXPECT_GE(Clock::now() - start, 30ms);
    // A condition that already holds wins over a timeout of zero.
    EXPECT_TRUE(loop.runUntil([] { return true; }, 0ms));
}

TEST(ManualMainQueueThreadsTest, RunUntilWaitsForPostsFromOtherThreadsWithTheClockStill) {
    ManualMainQueue queue;
    int ran = 0;
    std::thread poster([&] {
        for (int n = 0; n < 50; ++n) {
            queue.post([&] { ++ran; });
        }
    });
    EXPECT_TRUE(queue.runUntil([&] { return ran == 50; }));
    poster.join();
    EXPECT_DOUBLE_EQ(queue.now(), 0);
    EXPECT_FALSE(queue.runUntil([] { return false; }, 20ms));
}

} // namespace
} // namespace framewell
