#include "services/posix/PosixChildProcesses.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>

namespace framewell {
namespace {

using namespace std::chrono_literals;

// A grandchild in a session of its own is out of the tool's group; libproc finds it below the tool, and it
// is killed with what it started. The Mac has no setsid(1): perl's POSIX module leaves the session.
TEST(DarwinProcessTree, AGrandchildInASessionOfItsOwnIsKilledWithTheTool) {
    PosixChildProcesses processes(300ms);
    auto out =
        processes.run("/bin/sh", {"-c", "/usr/bin/perl -MPOSIX -e 'POSIX::setsid(); exec @ARGV' /bin/sh -c "
                                        "'sleep 4321.25 & exec sleep 4321.375' & exec sleep 30"});
    EXPECT_EQ(out, std::nullopt);
    auto left = [] {
        return PosixChildProcesses().run("/bin/sh", {"-c", "pgrep -f '^sleep 4321.(25|375)$' || true"});
    };
    for (int wait = 0; wait < 200 && left() != ""; ++wait) {
        std::this_thread::sleep_for(10ms);
    }
    const std::string survivors = left().value_or("");
    EXPECT_EQ(survivors, "");
    std::istringstream pids(survivors);
    for (pid_t pid; pids >> pid;) {
        ::kill(pid, SIGKILL);
    }
}

} // namespace
} // namespace framewell
