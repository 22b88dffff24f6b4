/*
 * Drives the manual queues by hand, so that timing and order are exact and no test sleeps. The
 * main queue has a clock of its own that starts at 0 and moves only in advance(); runDue() runs
 * what is due without moving it. Serial queues made by one factory leave their jobs with the
 * shared ManualSerialQueue, which runs them when the test asks.
 */
#include "services/manual/ManualMainQueue.h"

#include "services/manual/ManualSerialQueue.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace framewell {
namespace {

class ManualMainQueueTest : public ::testing::Test {
protected:
    std::function<void()> record(std::string what) {
        return [this, what] { log.push_back(what + "@" + std::to_string(queue.now())); };
    }
    ManualMainQueue queue;
    std::vector<std::string> log;
};

TEST_F(ManualMainQueueTest, NothingRunsUntilAskedAndDueEntriesRunInPostingOrder) {
    queue.post(record("a"));
    queue.postAfter(0, record("b"));
    queue.post(record("c"));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(queue.runDue(), 3u);
    EXPECT_EQ(log, (std::vector<std::string>{"a@0.000000", "b@0.000000", "c@0.000000"}));
}

TEST_F(ManualMainQueueTest, TasksPostedByTasksForNowRunInTheSamePass) {
    queue.post([this] {
        log.push_back("outer");
        queue.post([this] { log.push_back("inner"); });
    });
    // The count includes the inner task, which was not yet posted when the pass began.
    EXPECT_EQ(queue.runDue(), 2u);
    EXPECT_EQ(log, (std::vector<std::string>{"outer", "inner"}));
}

TEST_F(ManualMainQueueTest, AdvanceRunsDelayedStepsAtTheirOwnTimes) {
    queue.postAfter(60, record("reveal"));
    queue.postAfter(1, record("quit"));
    queue.postAfter(1.8, record("copied"));
    queue.advance(0.999);
    EXPECT_TRUE(log.empty());
    // 0.999 + 59.001 brings the clock to 60, so an entry due at the very end of an advance runs
    // too.
    queue.advance(59.001);
    EXPECT_EQ(log, (std::vector<std::string>{"quit@1.000000", "copied@1.800000", "reveal@60.000000"}));
    EXPECT_DOUBLE_EQ(queue.now(), 60);
    EXPECT_EQ(queue.pendingCount(), 0u);
}

TEST_F(ManualMainQueueTest, CancelledWorkItemNeverRuns) {
    auto item = queue.postAfter(1, record("late"));
    queue.postAfter(2, record("kept"));
    EXPECT_EQ(queue.pendingCount(), 2u);
    item->cancel();
    // A cancelled entry leaves the count at once, not when its time comes, and the next due time
    // skips it.
    EXPECT_EQ(queue.pendingCount(), 1u);
    EXPECT_EQ(queue.nextDueTime(), 2.0);
    queue.advance(5);
    EXPECT_EQ(log, (std::vector<std::string>{"kept@2.000000"}));
}

TEST_F(ManualMainQueueTest, RepeatingTimerTicksOnceEveryIntervalUntilInvalidated) {
    auto timer = queue.scheduleRepeating(5, record("tick"));
    queue.advance(4.9);
    EXPECT_TRUE(log.empty());
    // The clock goes from 4.9 to 12: ticks fall at 5 and 10, and the next would be at 15.
    queue.advance(7.1);
    EXPECT_EQ(log, (std::vector<std::string>{"tick@5.000000", "tick@10.000000"}));
    timer->invalidate();
    queue.advance(60);
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(queue.pendingCount(), 0u);
}

TEST_F(ManualMainQueueTest, DestroyingTheTimerStopsIt) {
    auto timer = queue.scheduleRepeating(1, record("tick"));
    queue.advance(1);
    timer.reset();
    queue.advance(10);
    EXPECT_EQ(log, (std::vector<std::string>{"tick@1.000000"}));
}

TEST_F(ManualMainQueueTest, TickThatInvalidatesItsTimerIsTheLast) {
    // Declared before it is assigned because the tick captures the variable by reference. The
    // first tick comes at 2, when the variable already holds the timer.
    std::unique_ptr<RepeatingTimer> timer;
    timer = queue.scheduleRepeating(2, [&] {
        log.push_back("tick");
        timer->invalidate();
    });
    // Without the invalidation there would be five ticks, at 2, 4, 6, 8 and 10.
    queue.advance(10);
    EXPECT_EQ(log, (std::vector<std::string>{"tick"}));
}

TEST_F(ManualMainQueueTest, TimerAndDelayedStepAtTheSameMomentRunInSchedulingOrder) {
    queue.postAfter(10, record("step"));
    auto timer = queue.scheduleRepeating(5, record("tick"));
    queue.advance(10);
    // At 10 both are due, and the step goes first because it was posted before the timer was made.
    EXPECT_EQ(log, (std::vector<std::string>{"tick@5.000000", "step@10.000000", "tick@10.000000"}));
}

TEST(ManualSerialQueueTest, JobsWaitForTheTestAndRunInOrder) {
    auto jobs = ManualSerialQueue::create();
    auto queue = jobs->factory()("com.example.label");
    std::vector<int> ran;
    queue->async([&] { ran.push_back(1); });
    queue->async([&] {
        ran.push_back(2);
        queue->async([&] { ran.push_back(3); });
    });
    EXPECT_EQ(jobs->lastLabel(), "com.example.label");
    EXPECT_TRUE(ran.empty());
    EXPECT_TRUE(jobs->runNext());
    EXPECT_EQ(ran, std::vector<int>{1});
    // Two jobs: the second one, and the third that it adds while running.
    EXPECT_EQ(jobs->runAll(), 2u);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(jobs->runNext());
}

TEST(ManualSerialQueueTest, DestroyedQueueDropsItsWaitingJobsOnly) {
    auto jobs = ManualSerialQueue::create();
    auto kept = jobs->factory()("kept");
    auto gone = jobs->factory()("gone");
    int ran = 0;
    kept->async([&] { ran += 1; });
    // Adds 10 where the kept job adds 1, so the sum tells which ran: 1 for the kept job alone, 11
    // for both.
    gone->async([&] { ran += 10; });
    gone.reset();
    EXPECT_EQ(jobs->runAll(), 1u);
    EXPECT_EQ(ran, 1);
}

} // namespace
} // namespace framewell
