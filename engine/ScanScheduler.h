#pragma once

#include "CulpritScan.h"
#include "EngineProperty.h"
#include "ProfilerCache.h"
#include "services/MainQueue.h"
#include "services/SerialQueue.h"
#include "UserCatalogSource.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>

namespace framewell {

// When the engine's scans run: the serial scan queue, a request served by the scan that still waits for
// the same inputs, polling, and the temporary reveal at start-up, with the two properties they set
// (`isScanning`, `temporarilyRevealed`). Main thread, but for the scan jobs on the queue.
//
// It lives inside its engine and every step it leaves behind holds the engine, never this object alone:
// start() is given a pointer that shares the engine's ownership. The timer's ticks, the scan jobs, the
// reveal's end and the delayed refreshes hold it weakly and do nothing once it is gone; the step that turns
// `isScanning` true and the publish step hold it strongly. The main queue is held weakly (its waiting
// steps hold the engine); without it nothing is requested.
class ScanScheduler {
public:
    // What the scheduler asks of its engine, on the main thread, while the engine is held.
    struct EngineCalls {
        std::function<void(EngineProperty)> willChange;
        // A poll tick or a delayed refresh is due: the engine reads what to scan with and calls request().
        std::function<void()> refresh;
        // A scan's result, published before `isScanning` turns false; `muted` is what it scanned with, and
        // `answers` the number of the latest request it serves (see request()).
        std::function<void(CulpritScan::Result result, const std::set<std::string>& muted,
                           std::uint64_t answers)>
            publish;
    };

    // `scan` must outlive the scheduler; the queue is this scheduler's own.
    ScanScheduler(const CulpritScan& scan, std::weak_ptr<MainQueue> mainQueue,
                  std::unique_ptr<SerialQueue> queue, EngineCalls engine);
    ~ScanScheduler();
    ScanScheduler(const ScanScheduler&) = delete;
    ScanScheduler& operator=(const ScanScheduler&) = delete;

    // The start-up steps, once the engine is owned (`self` points here and shares the engine's ownership):
    // a 60 s reveal, a first scan request, and a request every 5 s.
    void start(const std::shared_ptr<ScanScheduler>& self);

    bool isScanning() const { return isScanning_; }
    bool temporarilyRevealed() const { return temporarilyRevealed_; }

    // Whether request() would request anything: not after stop(), nor without a main queue.
    bool accepting() const;
    // Requests one scan with these inputs; its result reaches EngineCalls::publish later, in request order.
    // A request made while the scan requested last still waits to start, with the same muted names and
    // user entries, is served by that scan: it reads the machine after this request and publishes after
    // this request's `isScanning` step. Without this a ps that hangs until its time limit stacks up one
    // scan per tick, which then run in a burst. Whether a scan runs the system profiler or takes its kept
    // words is decided when the scan starts (ProfilerCache), so a shared scan misses no change told while
    // it waited.
    // Requests are numbered from 1 in the order made; the number is returned (0 when nothing was
    // requested), and the scan that serves it reads the machine after it was made.
    std::uint64_t request(const std::set<std::string>& muted, const UserCatalogSource::Entries& userWatchers);
    // The number of the request made last; 0 before the first.
    std::uint64_t latestRequest() const { return requests_; }
    // Calls EngineCalls::refresh after `seconds`, if the engine still exists then.
    void refreshAfter(double seconds);
    // Ends polling, drops the scans that wait and waits for the running one; nothing is requested or
    // published after.
    void stop();

private:
    struct Request;

    void startPolling(double intervalSeconds);
    void revealTemporarily(double seconds);
    void assignIsScanning(bool value);
    void assignTemporarilyRevealed(bool value);

    const CulpritScan& scan_;
    std::weak_ptr<MainQueue> mainQueue_;
    EngineCalls engine_;
    std::weak_ptr<ScanScheduler> self_;
    bool isScanning_ = false;
    bool temporarilyRevealed_ = true;
    std::unique_ptr<RepeatingTimer> timer_;
    std::shared_ptr<WorkItem> revealWorkItem_;
    std::shared_ptr<Request> latestRequest_; // of the scan job posted last
    std::uint64_t requests_ = 0;
    bool stopped_ = false;
    ProfilerCache profilerCache_; // the scan jobs' alone, on the queue, one at a time
    // Last, so that it goes first: no scan job runs once the rest is gone.
    std::unique_ptr<SerialQueue> queue_;
};

} // namespace framewell
