#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace framewell {

// A bound on the time a command-line run takes, whatever it waits for: a tool, an X server that accepts
// a connection and never answers, a file the C library opens on the word of an environment variable, a
// pipe that no one reads. Armed for as long as the object lives. When `limit` passes first, the step set
// by setBeforeExit runs (to end the tools under way), `line` and a line feed go to standard error, and the
// process exits with `status` at once, from the deadline's own thread: nothing that hangs can hold it
// back, and no destructor runs. Whatever the run had written by then stays written.
class RunDeadline {
public:
    RunDeadline(std::chrono::milliseconds limit, std::string line, int status);
    ~RunDeadline();
    RunDeadline(const RunDeadline&) = delete;
    RunDeadline& operator=(const RunDeadline&) = delete;

    // What runs before the exit, for what exists only after the deadline was armed. Any thread.
    void setBeforeExit(std::function<void()> beforeExit);

private:
    std::mutex mutex_;
    std::function<void()> beforeExit_;
    std::condition_variable changed_;
    bool disarmed_ = false;
    std::thread watch_;
};

} // namespace framewell
