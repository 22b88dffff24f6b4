#include "QtMainQueue.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <QCoreApplication>
#include <QObject>
#include <QThread>
#include <QTimer>

namespace framewell {

namespace {

int toMilliseconds(double seconds) {
    double ms = std::ceil(seconds * 1000.0);
    return static_cast<int>(std::clamp(ms, 0.0, 2'000'000'000.0));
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

// The QTimer lives on the main thread. invalidate() and the destructor may run on any thread: they stop
// further ticks at once through the flag and leave the QTimer itself to the main thread.
class QtRepeatingTimer final : public RepeatingTimer {
public:
    QtRepeatingTimer(QObject* context, int intervalMs, std::function<void()> tick)
        : state_(std::make_shared<State>()), timer_(new QTimer) {
        state_->tick = std::move(tick);
        timer_->setTimerType(Qt::CoarseTimer);
        timer_->setInterval(intervalMs);
        timer_->moveToThread(context->thread());
        QObject::connect(timer_, &QTimer::timeout, timer_, [state = state_] {
            std::function<void()> tick;
            {
                std::lock_guard lock(state->mutex);
                tick = state->tick;
            }
            if (tick) {
                tick();
            }
        });
        timer_->start();
    }
    ~QtRepeatingTimer() override {
        invalidate();
        if (QThread::currentThread() == timer_->thread()) {
            delete timer_;
        } else {
            QMetaObject::invokeMethod(
                timer_, [timer = timer_] { delete timer; }, Qt::QueuedConnection);
        }
    }
    void invalidate() override {
        std::function<void()> dropped;
        {
            std::lock_guard lock(state_->mutex);
            dropped.swap(state_->tick);
        }
        if (QThread::currentThread() == timer_->thread()) {
            timer_->stop();
        }
    }

private:
    struct State {
        std::mutex mutex;
        std::function<void()> tick;
    };
    std::shared_ptr<State> state_;
    QTimer* timer_;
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
    QTimer::singleShot(toMilliseconds(seconds), Qt::CoarseTimer, context_, [step] { step->fire(); });
    return step;
}

std::unique_ptr<RepeatingTimer> QtMainQueue::scheduleRepeating(double intervalSeconds,
                                                               std::function<void()> tick) {
    return std::make_unique<QtRepeatingTimer>(context_, std::max(1, toMilliseconds(intervalSeconds)),
                                              std::move(tick));
}

} // namespace framewell
