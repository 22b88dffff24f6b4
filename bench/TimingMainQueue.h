#pragma once

#include "services/MainQueue.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <vector>

namespace framewell::bench {

// A main queue that forwards to another and times every task it runs: how long the main thread is kept
// from anything else by the engine's own work. Main thread only, apart from post().
class TimingMainQueue final : public MainQueue {
public:
    using Clock = std::chrono::steady_clock;

    explicit TimingMainQueue(std::shared_ptr<MainQueue> inner) : inner_(std::move(inner)) {}

    void post(std::function<void()> task) override { inner_->post(timed(std::move(task))); }
    std::shared_ptr<WorkItem> postAfter(double seconds, std::function<void()> task) override {
        return inner_->postAfter(seconds, timed(std::move(task)));
    }
    std::unique_ptr<RepeatingTimer> scheduleRepeating(double intervalSeconds,
                                                      std::function<void()> tick) override {
        return inner_->scheduleRepeating(intervalSeconds, timed(std::move(tick)));
    }
    Clock::time_point steadyNow() const override { return inner_->steadyNow(); }

    void reset() {
        std::fill(histogram_.begin(), histogram_.end(), 0);
        longest_ = {};
        longestCpu_ = {};
        count_ = 0;
    }
    // Wall time, which on a busy machine includes time the thread was not scheduled at all.
    Clock::duration longest() const { return longest_; }
    // The main thread's own CPU time: the work itself.
    std::chrono::nanoseconds longestCpu() const { return longestCpu_; }
    // To the microsecond; durations beyond the histogram count as its last bucket.
    Clock::duration percentile(double p) const {
        const auto wanted = static_cast<std::size_t>(p * static_cast<double>(count_));
        std::size_t seen = 0;
        for (std::size_t us = 0; us < histogram_.size(); ++us) {
            seen += histogram_[us];
            if (seen > wanted) {
                return std::chrono::microseconds(us);
            }
        }
        return longest_;
    }
    std::size_t count() const { return count_; }

private:
    std::function<void()> timed(std::function<void()> task) {
        return [this, task = std::move(task)] {
            const auto start = Clock::now();
            const auto startCpu = threadCpuTime();
            task();
            record(Clock::now() - start);
            longestCpu_ = std::max(longestCpu_, threadCpuTime() - startCpu);
        };
    }

    static std::chrono::nanoseconds threadCpuTime() {
        timespec now{};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
    }

    // A fixed histogram, so that measuring allocates nothing while the benchmark runs.
    void record(Clock::duration d) {
        auto us = static_cast<std::size_t>(std::chrono::duration_cast<std::chrono::microseconds>(d).count());
        ++histogram_[std::min(us, histogram_.size() - 1)];
        longest_ = std::max(longest_, d);
        ++count_;
    }

    std::shared_ptr<MainQueue> inner_;
    std::vector<std::size_t> histogram_ = std::vector<std::size_t>(10000); // 1 us buckets up to 10 ms
    Clock::duration longest_{};
    std::chrono::nanoseconds longestCpu_{};
    std::size_t count_ = 0;
};

} // namespace framewell::bench
