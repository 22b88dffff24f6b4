#include "ScanScheduler.h"

#include <atomic>

namespace framewell {

namespace {

constexpr double pollingInterval = 5;
constexpr double startupReveal = 60;

} // namespace

// What one scan job scans with, and whether it has started. The main thread reads both to decide whether
// a new request can be served by this job; the job only marks its start.
struct ScanScheduler::Request {
    Request(std::set<std::string> names, UserCatalogSource::Entries entries)
        : muted(std::move(names)), userWatchers(std::move(entries)) {}
    const std::set<std::string> muted;
    const UserCatalogSource::Entries userWatchers;
    std::atomic<bool> started = false;
    std::uint64_t answers = 0; // the latest request this job serves; main thread only
};

ScanScheduler::ScanScheduler(const CulpritScan& scan, std::weak_ptr<MainQueue> mainQueue,
                             std::unique_ptr<SerialQueue> queue, EngineCalls engine)
    : scan_(scan), mainQueue_(std::move(mainQueue)), engine_(std::move(engine)),
      // The ages of kept profiler words are measured on the clock that the polling runs on.
      profilerCache_([weak = mainQueue_] {
          auto queue = weak.lock();
          return queue ? queue->steadyNow() : std::chrono::steady_clock::now();
      }),
      queue_(std::move(queue)) {
}

ScanScheduler::~ScanScheduler() {
    // May run on the scan thread when a scan job held the engine's last reference; the queue then lets its
    // thread go instead of joining it.
    if (timer_) {
        timer_->invalidate();
    }
}

void ScanScheduler::start(const std::shared_ptr<ScanScheduler>& self) {
    self_ = self;
    revealTemporarily(startupReveal);
    engine_.refresh();
    startPolling(pollingInterval);
}

void ScanScheduler::assignIsScanning(bool value) {
    engine_.willChange(EngineProperty::isScanning);
    isScanning_ = value;
}

void ScanScheduler::assignTemporarilyRevealed(bool value) {
    engine_.willChange(EngineProperty::temporarilyRevealed);
    temporarilyRevealed_ = value;
}

bool ScanScheduler::accepting() const {
    return !stopped_ && !mainQueue_.expired();
}

std::uint64_t ScanScheduler::request(const std::set<std::string>& muted,
                                     const UserCatalogSource::Entries& userWatchers) {
    std::shared_ptr<MainQueue> mainQueue = mainQueue_.lock();
    if (!mainQueue || stopped_) {
        return 0;
    }
    const std::uint64_t number = ++requests_;
    // Posted rather than done here, so isScanning turns true only once the main thread has finished what
    // it is doing (at start-up: after construction has returned).
    mainQueue->post([self = self_.lock()] { self->assignIsScanning(true); });

    // The waiting job serves this request only while it is still the job posted last, so the order of
    // publishing is kept; both queues are first in, first out.
    if (latestRequest_ && !latestRequest_->started.load() && latestRequest_->muted == muted &&
        latestRequest_->userWatchers == userWatchers) {
        latestRequest_->answers = number;
        return number;
    }
    auto request = std::make_shared<Request>(muted, userWatchers);
    request->answers = number;
    latestRequest_ = request;
    queue_->async([weak = self_, request = std::move(request), weakQueue = mainQueue_] {
        request->started.store(true);
        auto self = weak.lock();
        auto mainQueue = weakQueue.lock();
        if (!self || !mainQueue) {
            return;
        }
        CulpritScan::Result result =
            self->scan_.scan(request->muted, *request->userWatchers, &self->profilerCache_);
        // The reference moves into the publish step, so this thread lets go of the engine before the main
        // thread can: the engine is then normally destroyed on the main thread.
        mainQueue->post([self = std::move(self), result = std::move(result), request]() mutable {
            if (self->stopped_) {
                return; // a scan cut short by the exit: what it read is not the machine
            }
            self->engine_.publish(std::move(result), request->muted, request->answers);
            self->assignIsScanning(false);
        });
    });
    return number;
}

void ScanScheduler::refreshAfter(double seconds) {
    if (auto mainQueue = mainQueue_.lock()) {
        mainQueue->postAfter(seconds, [weak = self_] {
            if (auto self = weak.lock()) {
                self->engine_.refresh();
            }
        });
    }
}

void ScanScheduler::stop() {
    stopped_ = true;
    if (timer_) {
        timer_->invalidate();
        timer_.reset();
    }
    queue_.reset(); // drops the scans that wait, and waits for the running one
}

void ScanScheduler::startPolling(double intervalSeconds) {
    if (timer_) {
        timer_->invalidate();
        timer_.reset();
    }
    auto mainQueue = mainQueue_.lock();
    if (!mainQueue) {
        return;
    }
    timer_ = mainQueue->scheduleRepeating(intervalSeconds, [weak = self_] {
        if (auto self = weak.lock()) {
            self->engine_.refresh();
        }
    });
}

void ScanScheduler::revealTemporarily(double seconds) {
    if (revealWorkItem_) {
        revealWorkItem_->cancel();
    }
    assignTemporarilyRevealed(true);
    auto mainQueue = mainQueue_.lock();
    if (!mainQueue) {
        return;
    }
    revealWorkItem_ = mainQueue->postAfter(seconds, [weak = self_] {
        if (auto self = weak.lock()) {
            self->assignTemporarilyRevealed(false);
        }
    });
}

} // namespace framewell
