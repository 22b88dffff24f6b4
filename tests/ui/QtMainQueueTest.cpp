#include "services/qt/QtMainQueue.h"

#include "QtTestApp.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QThread>
#include <thread>
#include <vector>

namespace framewell {
namespace {

using testing::qtApp;

// Runs the event loop until `done` or the time is up.
bool spin(const std::function<bool()>& done, int timeoutMs = 5000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return done();
}

TEST(QtMainQueue, PostsFromOtherThreadsRunOnTheMainThreadInOrder) {
    qtApp();
    auto queue = std::make_shared<QtMainQueue>();
    std::vector<int> seen;
    std::atomic<bool> offMain{false};
    QThread* main = QThread::currentThread();
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i) {
            queue->post([&, i] {
                if (QThread::currentThread() != main) {
                    offMain = true;
                }
                seen.push_back(i);
            });
        }
    });
    worker.join();
    ASSERT_TRUE(spin([&] { return seen.size() == 100; }));
    EXPECT_FALSE(offMain);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(seen[i], i);
    }
}

TEST(QtMainQueue, DelayedStepRunsOnceAfterItsDelayEvenWhenTheHandleIsDropped) {
    qtApp();
    QtMainQueue queue;
    QElapsedTimer clock;
    clock.start();
    qint64 ranAt = -1;
    int runs = 0;
    queue.postAfter(0.15, [&] {
        ranAt = clock.elapsed();
        ++runs;
    });
    ASSERT_TRUE(spin([&] { return runs > 0; }));
    EXPECT_GE(ranAt, 150);
    spin([] { return false; }, 200);
    EXPECT_EQ(runs, 1);
}

// "Copied!" turns back after 1.8 s; Qt's coarse timers would end it up to 90 ms early. Several steps
// started at once with slightly different delays meet the timer machinery at different phases.
TEST(QtMainQueue, DelayedStepsNeverRunBeforeTheirDelay) {
    qtApp();
    QtMainQueue queue;
    constexpr int steps = 8;
    std::vector<qint64> delayMs(steps), ranAfterMs(steps, -1);
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < steps; ++i) {
        delayMs[i] = 1800 + 13 * i;
        qint64 postedAt = clock.elapsed();
        queue.postAfter(static_cast<double>(delayMs[i]) / 1000.0,
                        [&, i, postedAt] { ranAfterMs[i] = clock.elapsed() - postedAt; });
    }
    ASSERT_TRUE(spin([&] { return std::count(ranAfterMs.begin(), ranAfterMs.end(), -1) == 0; }));
    for (int i = 0; i < steps; ++i) {
        EXPECT_GE(ranAfterMs[i], delayMs[i]) << "step " << i;
        EXPECT_LT(ranAfterMs[i], delayMs[i] + 500) << "step " << i;
    }
}

// A tick that comes late because the main thread was busy must not pull the next one closer: polls are
// at least the interval apart, also right after a late one.
TEST(QtMainQueue, RepeatingTicksAreNeverCloserThanTheInterval) {
    qtApp();
    QtMainQueue queue;
    constexpr qint64 intervalMs = 300;
    QElapsedTimer clock;
    clock.start();
    std::vector<qint64> ticks;
    auto timer = queue.scheduleRepeating(intervalMs / 1000.0, [&] { ticks.push_back(clock.elapsed()); });
    // Busy from 550 ms to 700 ms: the tick due at 600 ms comes at about 700 ms.
    queue.postAfter(0.55, [] { std::this_thread::sleep_for(std::chrono::milliseconds(150)); });
    ASSERT_TRUE(spin([&] { return ticks.size() >= 5; }, 10000));
    EXPECT_GE(ticks[0], intervalMs);
    for (std::size_t i = 1; i < ticks.size(); ++i) {
        EXPECT_GE(ticks[i] - ticks[i - 1], intervalMs) << "between ticks " << i - 1 << " and " << i;
    }
}

TEST(QtMainQueue, CancelFromAnotherThreadStopsTheStep) {
    qtApp();
    QtMainQueue queue;
    bool ran = false;
    auto step = queue.postAfter(0.1, [&] { ran = true; });
    std::thread([&] { step->cancel(); }).join();
    spin([] { return false; }, 300);
    EXPECT_FALSE(ran);
}

TEST(QtMainQueue, RepeatingTimerTicksUntilInvalidatedOrDestroyedOffTheMainThread) {
    qtApp();
    QtMainQueue queue;
    int ticks = 0;
    auto timer = queue.scheduleRepeating(0.03, [&] { ++ticks; });
    ASSERT_TRUE(spin([&] { return ticks >= 3; }));
    std::thread([&] { timer->invalidate(); }).join();
    int atInvalidate = ticks;
    spin([] { return false; }, 150);
    EXPECT_EQ(ticks, atInvalidate);

    int otherTicks = 0;
    auto other = queue.scheduleRepeating(0.03, [&] { ++otherTicks; });
    ASSERT_TRUE(spin([&] { return otherTicks >= 1; }));
    std::thread([&] { other.reset(); }).join();
    int atReset = otherTicks;
    spin([] { return false; }, 150);
    EXPECT_EQ(otherTicks, atReset);
}

} // namespace
} // namespace framewell
