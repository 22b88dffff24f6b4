// The child-process helper that every test which starts a program relies on to leave nothing running.
#include "tests/support/ChildProcess.h"

#include "tests/support/TemporaryFolder.h"

#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace framewell {
namespace {

using namespace std::chrono_literals;
using testing::ChildProcess;
using testing::TemporaryFolder;

// Whether `pid` is still a child of this process that nobody reaped.
bool unreaped(pid_t pid) {
    return ::waitpid(pid, nullptr, WNOHANG) != -1 || errno != ECHILD;
}

TEST(ChildProcess, AChildThatIgnoresTermIsKilledAndReapedByStop) {
    auto child = ChildProcess::start("/bin/sh", {"-c", "trap '' TERM; echo ready; while :; do sleep 1; done"},
                                     {.captureOutput = true});
    ASSERT_TRUE(child);
    ASSERT_EQ(child->readLine(5s), "ready");
    const pid_t pid = child->pid();
    const auto before = std::chrono::steady_clock::now();
    child->stop();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 4s);
    EXPECT_EQ(child->endingSignal(), SIGKILL);
    EXPECT_FALSE(child->running());
    EXPECT_FALSE(unreaped(pid));

    auto dropped = ChildProcess::start("/bin/sleep", {"30"});
    ASSERT_TRUE(dropped);
    const pid_t droppedPid = dropped->pid();
    dropped.reset();
    EXPECT_FALSE(unreaped(droppedPid)) << "the object stops and reaps its child as it goes";
}

// Standard output and error in one file keep the order they were written in; the environment given
// replaces ours by name (an empty value included) and keeps the rest; the program named last of a chain
// of execs runs under the pid that was started.
TEST(ChildProcess, OneLogForBothStreamsTheEnvironmentGivenAndAnExecChainUnderOnePid) {
    TemporaryFolder folder("child");
    const std::string log = (folder / "log").string();
    ::setenv("FRAMEWELL_KEPT", "kept", 1);
    auto child = ChildProcess::start(
        "sh",
        {"-c",
         "echo one; echo two >&2; echo three; echo \"$$ [$HOME] [$FRAMEWELL_KEPT] [$FRAMEWELL_ADDED]\""},
        {.environment = {"HOME=", "FRAMEWELL_ADDED=added"},
         .output = log,
         .errors = log,
         .execThrough = {"env", "nice", "-n", "1"}});
    ::unsetenv("FRAMEWELL_KEPT");
    ASSERT_TRUE(child);
    EXPECT_EQ(child->waitForExit(5s), 0);
    EXPECT_EQ(TemporaryFolder::read(log),
              "one\ntwo\nthree\n" + std::to_string(child->pid()) + " [] [kept] [added]\n");
}

TEST(ChildProcess, WhatCannotStartSaysWhyAndStandardInputIsTheDescriptorGiven) {
    std::string why;
    EXPECT_FALSE(ChildProcess::start("framewell-no-such-program", {}, {}, why));
    EXPECT_EQ(why, "framewell-no-such-program is not installed");
    EXPECT_FALSE(ChildProcess::start("/bin/sh", {}, {.execThrough = {"framewell-no-such-wrapper"}}, why));
    EXPECT_EQ(why, "framewell-no-such-wrapper is not installed");

    int input[2];
    ASSERT_EQ(::pipe(input), 0);
    ::fcntl(input[1], F_SETFD, FD_CLOEXEC); // else cat would hold its own input open
    auto cat = ChildProcess::start("cat", {}, {.input = input[0], .captureOutput = true});
    ::close(input[0]);
    ASSERT_TRUE(cat);
    ASSERT_EQ(::write(input[1], "partial line", 12), 12);
    ::close(input[1]);
    EXPECT_EQ(cat->readAll(5s), "partial line") << "to the end of output, without a final newline";
    EXPECT_EQ(cat->waitForExit(5s), 0);
}

} // namespace
} // namespace framewell
