#include "services/qt/QtMainQueue.h"

#include "QtTestApp.h"

#include <atomic>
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
    EXPECT_GE(ranAt, 140); // coarse timers may fire up to 5% early
    spin([] { return false; }, 200);
    EXPECT_EQ(runs, 1);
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
