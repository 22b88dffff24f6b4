/*
 * Runs real programs through the child process runner and checks what comes back: the captured
 * standard output, or nullopt when the program cannot start or passes the time limit. The time
 * limit tests also look at the system afterwards, since a returned nullopt does not show that the
 * processes are gone.
 */
#include "engine/ProcessTable.h"
#include "services/posix/PosixChildProcesses.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace framewell {
namespace {

using namespace std::chrono_literals;

TEST(PosixChildProcesses, RealPsTableHoldsThisProcess) {
    PosixChildProcesses processes;
    auto rows = readProcessTable(processes);
    ASSERT_GT(rows.size(), 1u);
    bool sawSelf = false;
    for (const auto& row : rows) {
        sawSelf |= row.pid == ::getpid();
        EXPECT_FALSE(row.etime.empty());
    }
    EXPECT_TRUE(sawSelf);
}

TEST(PosixChildProcesses, CapturesStdoutOnlyAndIgnoresTheExitStatus) {
    PosixChildProcesses processes;
    auto out = processes.run("/bin/sh", {"-c", "printf 'out\\n'; printf 'err\\n' >&2; exit 3"});
    EXPECT_EQ(out, "out\n");
}

TEST(PosixChildProcesses, ArgumentsAreNeverInterpretedByAShell) {
    PosixChildProcesses processes;
    // A shell would run id, split "a b", end the command at the semicolon and expand the star;
    // echo just joins its four arguments with single spaces.
    EXPECT_EQ(processes.run("/bin/echo", {"$(id)", "a b", ";", "*"}), "$(id) a b ; *\n");
}

TEST(PosixChildProcesses, MissingOrUnrunnableToolGivesNothing) {
    PosixChildProcesses processes;
    EXPECT_EQ(processes.run("/nonexistent/tool", {}), std::nullopt);
    EXPECT_EQ(processes.run("/etc/hostname", {}), std::nullopt) << "not executable";
    EXPECT_EQ(processes.run("/usr/sbin/system_profiler", {"SPDisplaysDataType"}), std::nullopt);
}

TEST(PosixChildProcesses, ReadsLargeOutputToTheEnd) {
    PosixChildProcesses processes;
    // Far more than a pipe holds at once, so the output has to be drained while the child is still
    // writing; tr turns the zero bytes into letters.
    auto out = processes.run("/bin/sh", {"-c", "head -c 5000000 /dev/zero | tr '\\0' x"});
    ASSERT_TRUE(out);
    EXPECT_EQ(out->size(), 5000000u);
}

TEST(PosixChildProcesses, AHangingChildIsKilledAndReapedAtTheTimeLimit) {
    PosixChildProcesses processes(300ms);
    auto start = std::chrono::steady_clock::now();
    // The child prints its pid, then never closes its output.
    auto out = processes.run("/bin/sh", {"-c", "echo $$; exec sleep 30"});
    auto took = std::chrono::steady_clock::now() - start;
    // The pid was already printed, yet a run that hits the limit gives nothing, not the partial
    // output.
    EXPECT_EQ(out, std::nullopt);
    EXPECT_GE(took, 300ms);
    EXPECT_LT(took, 5s);
    // No zombie and no survivor: waitpid on any child of ours finds nothing left.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    // ECHILD means that this process has no children at all; with a child still running, waitpid
    // would have returned 0.
    EXPECT_EQ(errno, ECHILD);
}

TEST(PosixChildProcesses, AGrandchildHoldingThePipeIsKilledToo) {
    PosixChildProcesses processes(300ms);
    // The child exits at once; its background grandchild keeps the pipe open.
    auto out = processes.run("/bin/sh", {"-c", "sleep 4321.125 & echo $!"});
    // The pipe's end is not reached when the direct child exits, so the run lasts until the limit
    // and its output is dropped.
    EXPECT_EQ(out, std::nullopt);
    // Nothing of the group survives: find the grandchild by its unique command line.
    auto left = PosixChildProcesses().run("/bin/sh", {"-c", "pgrep -f '^sleep 4321.125$' || true"});
    // An empty string means that the search ran and matched nothing, whereas a failed run would
    // give nullopt. The leading ^ in the pattern keeps the searching shell, whose command line
    // contains the same text, from matching.
    EXPECT_EQ(left, "");
}

TEST(PosixChildProcesses, AFastChildIsNotHeldToTheLimit) {
    PosixChildProcesses processes(20s);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(processes.run("/bin/echo", {"hi"}), "hi\n");
    // The bound is far below the 20 s limit, so waiting out the limit would fail here.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
}

} // namespace
} // namespace framewell
