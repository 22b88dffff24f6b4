#include "QtMainQueue.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <QCoreApplication>
#include <QObject>
#include <QThread>
#include <QTimer>

namespace framewell {

namespace {

using Clock = std::chrono::steady_clock;

Clock::duration fromSeconds(double seconds) {
    // Beyond a few weeks nothing is meant; the clamp keeps the conversion defined.
    double clamped = std::clamp(seconds, 0.0, 2'000'000.0);
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(clamped));
}

// Runs `step` on `context`'s thread, never before `due`. Qt counts whole milliseconds from the moment a
// timer is registered, and coarse timers may fire up to 5 % early; so each arm is a precise single shot
// for the time still left, rounded up, and a shot that still comes early arms again for the remainder.
// Destroying `context` drops a pending step.
void runNotBefore(QObject* context, Clock::time_point due, std::function<void()> step) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(due - Clock::now()).count();
    QTimer::singleShot(static_cast<int>(std::max<decltype(left)>(left, 0)), Qt::PreciseTimer, context,
                       [context, due, step = std::move(step)]() mutable {
                           if (Clock::now() < due) {
                               runNotBefore(context, due, std::move(step));
                           } else {
                               step();
                           }
                       });
}

// cancel() may come from any thread; the step itself runs on the main thread. The lock makes "cancel has
// returned" and "the step has started" exclusive, without holding it while the step runs.
class DelayedStep final : public WorkItem {
public:
    explicit DelayedStep(std::function<void()> task) : task_(std::move(task)) {}
    void cancel() override {
        std::function<void()> dropped;
        std::lock_guard lock(mutex_);
        dropped.swap(task_);
    }
    void fire() {
        std::function<void()> task;
        {
            std::lock_guard lock(mutex_);
            task.swap(task_);
        }
        if (task) {
            task();
        }
    }

private:
    std::mutex mutex_;
    std::function<void()> task_;
};

// Each tick arms the next one interval after its own start, so ticks are never closer than the interval,
// also after one came late because the main thread was busy (a fixed-rate timer would then catch up with
// a short gap). The chain lives on `context_`, a main-thread object. invalidate() and the destructor may
// run on any thread: the cleared tick stops the chain at its next shot, and the context is deleted on its
// own thread, which drops a pending shot.
class QtRepeatingTimer final : public RepeatingTimer {
public:
    QtRepeatingTimer(QObject* mainThreadObject, Clock::duration interval, std::function<void()> tick)
        : state_(std::make_shared<State>()), context_(new QObject) {
        state_->tick = std::move(tick);
        state_->interval = interval;
        context_->moveToThread(mainThreadObject->thread());
        armNext(context_, state_, Clock::now() + interval);
    }
    ~QtRepeatingTimer() override {
        invalidate();
        if (QThread::currentThread() == context_->thread()) {
            delete context_;
        } else {
            context_->deleteLater();
        }
    }
    void invalidate() override {
        std::function<void()> dropped;
        std::lock_guard lock(state_->mutex);
        dropped.swap(state_->tick);
    }

private:
    struct State {
        std::mutex mutex;
        std::function<void()> tick;
        Clock::duration interval{};
    };

    static void armNext(QObject* context, const std::shared_ptr<State>& state, Clock::time_point due) {
        runNotBefore(context, due, [context, state] {
            std::function<void()> tick;
            {
                std::lock_guard lock(state->mutex);
                tick = state->tick;
            }
            if (!tick) {
                return;
            }
            armNext(context, state, Clock::now() + state->interval);
            tick();
        });
    }

    std::shared_ptr<State> state_;
    QObject* context_;
};

} // namespace

QtMainQueue::QtMainQueue() : context_(new QObject) {
    if (auto* app = QCoreApplication::instance()) {
        context_->moveToThread(app->thread());
    }
}

QtMainQueue::~QtMainQueue() {
    // The last owner may let go on a scan thread; a QObject must die on the thread it lives on.
    if (QThread::currentThread() == context_->thread()) {
        delete context_;
    } else {
        context_->deleteLater();
    }
}

void QtMainQueue::post(std::function<void()> task) {
    QMetaObject::invokeMethod(context_, std::move(task), Qt::QueuedConnection);
}

std::shared_ptr<WorkItem> QtMainQueue::postAfter(double seconds, std::function<void()> task) {
    auto step = std::make_shared<DelayedStep>(std::move(task));
    runNotBefore(context_, Clock::now() + fromSeconds(seconds), [step] { step->fire(); });
    return step;
}

std::unique_ptr<RepeatingTimer> QtMainQueue::scheduleRepeating(double intervalSeconds,
                                                               std::function<void()> tick) {
    auto interval = std::max<Clock::duration>(fromSeconds(intervalSeconds), std::chrono::milliseconds(1));
    return std::make_unique<QtRepeatingTimer>(context_, interval, std::move(tick));
}

} // namespace framewell
