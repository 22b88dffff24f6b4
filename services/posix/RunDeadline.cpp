/*
 * Runs a watchdog thread that sleeps on a condition variable until the destructor disarms it or
 * the limit passes. In the second case it runs the optional step, writes the line and ends the
 * process.
 */
#include "RunDeadline.h"

#include <cerrno>
#include <unistd.h>

namespace framewell {

RunDeadline::RunDeadline(std::chrono::milliseconds limit, std::string line, int status) {
    line += "\n";
    const auto until = std::chrono::steady_clock::now() + limit;
    watch_ = std::thread([this, until, line = std::move(line), status] {
        std::function<void()> beforeExit;
        {
            std::unique_lock lock(mutex_);
            // The predicate covers spurious wake-ups and a disarm that came before this wait
            // began.
            if (changed_.wait_until(lock, until, [this] { return disarmed_; })) {
                return;
            }
            // Copied so that the step runs without the lock, which setBeforeExit and the
            // destructor also take.
            beforeExit = beforeExit_;
        }
        if (beforeExit) {
            beforeExit();
        }
        for (std::size_t written = 0; written < line.size();) {
            const ssize_t n = ::write(STDERR_FILENO, line.data() + written, line.size() - written);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                break;
            }
            written += static_cast<std::size_t>(n);
        }
        // Not exit(): the static objects it destroys may be in use by the threads that hang.
        ::_exit(status);
    });
}

void RunDeadline::setBeforeExit(std::function<void()> beforeExit) {
    std::lock_guard lock(mutex_);
    beforeExit_ = std::move(beforeExit);
}

RunDeadline::~RunDeadline() {
    {
        std::lock_guard lock(mutex_);
        disarmed_ = true;
    }
    changed_.notify_all();
    // If the limit has already passed, this blocks until _exit ends the process.
    watch_.join();
}

} // namespace framewell
