#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <functional>
#include <mutex>
#include <thread>

namespace framewell {

// What ends, from outside, a command-line run that lasts until it is stopped (`framewell --watch`):
// SIGTERM, SIGINT or SIGHUP; standard output's reader going away (the other end of its pipe or socket
// closed, its terminal hung up); or stop(). At most one object at a time in a process.
//
// Made on the thread that writes to standard output, it blocks SIGPIPE there (the signal goes to the
// thread that wrote), so a write that no one reads any more fails with EPIPE instead of ending the process;
// a tool the run starts gets the default mask back (PosixChildProcesses). The three signals are caught by
// a handler that only writes a byte to a pipe. A thread of its own waits on that pipe and on standard
// output, and calls `onStop` once, on that thread, with the cause. From then on the process has `grace` to
// end: past it (a write to a reader that stopped reading, a scan that never ends), that thread ends the
// process at once with `_exit` and the status of the stop: 0, or what stop() was given.
class StopRequests {
public:
    enum class Cause { signal, readerGone, asked };

    StopRequests(std::function<void(Cause)> onStop, std::chrono::milliseconds grace);
    // Puts the signals' handlers and the thread's mask back as they were and ends the waiting thread.
    ~StopRequests();
    StopRequests(const StopRequests&) = delete;
    StopRequests& operator=(const StopRequests&) = delete;

    // The run ends of itself with `exitStatus`: the grace starts as for a signal. Any thread.
    void stop(int exitStatus = 0);

private:
    void wait();

    static constexpr std::array<int, 3> caughtSignals{SIGTERM, SIGINT, SIGHUP};

    std::function<void(Cause)> onStop_;
    std::chrono::milliseconds grace_;
    int wake_[2] = {-1, -1}; // read end, write end
    std::atomic<int> exitStatus_{0};
    std::array<struct sigaction, caughtSignals.size()> previousActions_{};
    sigset_t previousMask_{};
    std::mutex mutex_;
    std::condition_variable ended_;
    bool finished_ = false;
    std::thread waiting_;
};

} // namespace framewell
