#include "services/posix/RunDeadline.h"

#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace framewell {
namespace {

using namespace std::chrono_literals;

struct Ending {
    int status = -1; // the exit status, or -1 when a signal ended it
    std::string errors;
};

// Runs `work` under a deadline in a child process (a deadline that passes ends its process) and tells how
// the child ended and what it wrote to standard error.
Ending underDeadline(std::chrono::milliseconds limit, bool withBeforeExit, std::chrono::milliseconds work) {
    int pipe[2];
    EXPECT_EQ(::pipe(pipe), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipe[1], STDERR_FILENO);
        ::close(pipe[0]);
        {
            RunDeadline deadline(limit, "framewell: too long", 7);
            if (withBeforeExit) {
                deadline.setBeforeExit([] { ::write(STDERR_FILENO, "tools stopped\n", 14); });
            }
            std::this_thread::sleep_for(work);
        }
        ::write(STDERR_FILENO, "done\n", 5);
        ::_exit(0);
    }
    ::close(pipe[1]);
    Ending ending;
    char chunk[256];
    for (ssize_t n; (n = ::read(pipe[0], chunk, sizeof chunk)) > 0;) {
        ending.errors.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ending.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return ending;
}

TEST(RunDeadline, EndsTheRunAtItsLimitWithItsLineAfterTheStepBeforeExitAndNeverOtherwise) {
    struct Case {
        const char* what;
        std::chrono::milliseconds limit;
        bool withBeforeExit;
        std::chrono::milliseconds work;
        Ending expected;
    };
    const Case cases[] = {
        {"work past the limit", 50ms, false, 10s, {7, "framewell: too long\n"}},
        {"the step before the exit first", 50ms, true, 10s, {7, "tools stopped\nframewell: too long\n"}},
        {"work within the limit", 10s, true, 20ms, {0, "done\n"}},
        {"no work at all", 10s, false, 0ms, {0, "done\n"}},
    };
    for (const Case& c : cases) {
        const auto start = std::chrono::steady_clock::now();
        const Ending ending = underDeadline(c.limit, c.withBeforeExit, c.work);
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(ending.status, c.expected.status) << c.what;
        EXPECT_EQ(ending.errors, c.expected.errors) << c.what;
        // Disarmed by its end, a deadline does not hold the run until its limit.
        EXPECT_LT(took, 5s) << c.what;
    }
}

} // namespace
} // namespace framewell
