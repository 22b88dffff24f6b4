#include "QtMainQueue.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace framewell {

namespace {

int toMilliseconds(double seconds) {
    double ms = std::ceil(seconds * 1000.0);
    return static_cast<int>(std::clamp(ms, 0.0, 2'000'000'000.0));
}

class DelayedStep final : public WorkItem {
public:
    explicit DelayedStep(std::function<void()> task) : task_(std::move(task)) {}
    void cancel() override { task_ = nullptr; }
    void fire() {
        auto task = std::move(task_);
        task_ = nullptr;
        if (task) {
            task();
        }
    }

private:
    std::function<void()> task_;
};

class QtRepeatingTimer final : public RepeatingTimer {
public:
    QtRepeatingTimer(int intervalMs, std::function<void()> tick) {
        timer_.setTimerType(Qt::CoarseTimer);
        timer_.setInterval(intervalMs);
        QObject::connect(&timer_, &QTimer::timeout, &timer_, std::move(tick));
        timer_.start();
    }
    void invalidate() override { timer_.stop(); }

private:
    QTimer timer_;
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
    return std::make_unique<QtRepeatingTimer>(std::max(1, toMilliseconds(intervalSeconds)), std::move(tick));
}

} // namespace framewell
