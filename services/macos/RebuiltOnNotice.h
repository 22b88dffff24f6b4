#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>

namespace framewell {

// A value made from the system's settings of the moment (a date formatter of the current locale and time
// zone), made on first use and made again at the first use after the system told that those settings
// changed. Uses are serialised: the value is used by one thread at a time, whichever thread that is.
template <class Value> class RebuiltOnNotice {
public:
    explicit RebuiltOnNotice(std::function<Value()> make) : make_(std::move(make)) {}

    // The settings changed. Any thread, also while the value is in use: that use keeps the old value.
    void notice() { notices_.fetch_add(1, std::memory_order_relaxed); }

    // Calls `use` with the value as of the latest notice, and returns what it returns.
    template <class Use> auto with(Use use) {
        const std::lock_guard lock(mutex_);
        const std::uint64_t notices = notices_.load(std::memory_order_relaxed);
        if (!value_ || madeAt_ != notices) {
            value_.reset();
            value_.emplace(make_());
            madeAt_ = notices;
        }
        return use(*value_);
    }

private:
    std::function<Value()> make_;
    std::atomic<std::uint64_t> notices_{0};
    std::mutex mutex_;
    std::optional<Value> value_;
    std::uint64_t madeAt_ = 0;
};

} // namespace framewell
