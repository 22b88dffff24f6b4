#include "services/posix/PosixChildProcesses.h"

#include "engine/CulpritScan.h"
#include "engine/ProcessTable.h"
#include "services/simulated/SimulatedMachine.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/WaitUntil.h"

#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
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

// A platform's hook adds to what every spawn sets up (here standard input from a file) and its flags join
// the portable ones.
TEST(PosixChildProcesses, ThePlatformsSpawnHookShapesEveryTool) {
    testing::TemporaryFolder folder;
    const auto input = folder.write("input", "from the hook\n");
    int calls = 0;
    PosixChildProcesses processes(PosixChildProcesses::defaultTimeLimit, ChildProcesses::outputLimit,
                                  [&](posix_spawnattr_t& attributes, posix_spawn_file_actions_t& actions) {
                                      ++calls;
                                      sigset_t defaults;
                                      sigemptyset(&defaults);
                                      sigaddset(&defaults, SIGINT);
                                      posix_spawnattr_setsigdefault(&attributes, &defaults);
                                      posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, input.c_str(),
                                                                       O_RDONLY, 0);
                                      return static_cast<short>(POSIX_SPAWN_SETSIGDEF);
                                  });
    // SIGINT is ignored here, and a tool would inherit that; the hook's flag puts it back to its default,
    // so the shell ends at its own kill and never says it survived.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction previous {};
    ::sigaction(SIGINT, &ignore, &previous);
    const auto out = processes.run("/bin/sh", {"-c", "cat; kill -INT $$; echo survived"});
    ::sigaction(SIGINT, &previous, nullptr);
    EXPECT_EQ(out, "from the hook\n");
    EXPECT_EQ(calls, 1);
}

TEST(PosixChildProcesses, ArgumentsAreNeverInterpretedByAShell) {
    PosixChildProcesses processes;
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
    EXPECT_EQ(out, std::nullopt);
    EXPECT_GE(took, 300ms);
    EXPECT_LT(took, 5s);
    // No zombie and no survivor: waitpid on any child of ours finds nothing left.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST(PosixChildProcesses, AGrandchildHoldingThePipeIsKilledToo) {
    PosixChildProcesses processes(300ms);
    // The child exits at once; its background grandchild keeps the pipe open.
    auto out = processes.run("/bin/sh", {"-c", "sleep 4321.125 & echo $!"});
    EXPECT_EQ(out, std::nullopt);
    // Nothing of the group survives: find the grandchild by its unique command line.
    auto left = PosixChildProcesses().run("/bin/sh", {"-c", "pgrep -f '^sleep 4321.125$' || true"});
    EXPECT_EQ(left, "");
}

// A grandchild that calls setsid leaves the group, so a kill of the group misses it; it is found below the
// child and killed all the same, and so is what it started in turn.
TEST(PosixChildProcesses, AGrandchildInASessionOfItsOwnIsKilledToo) {
    PosixChildProcesses processes(300ms);
    auto out = processes.run("/bin/sh",
                             {"-c", "setsid sh -c 'sleep 4321.25 & exec sleep 4321.375' & exec sleep 30"});
    EXPECT_EQ(out, std::nullopt);
    auto left = [] {
        return PosixChildProcesses().run("/bin/sh", {"-c", "pgrep -f '^sleep 4321.(25|375)$' || true"});
    };
    // Killed: gone once their new parent has reaped them.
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

// The limit covers the whole run, not only the reading: a child may close its output and go on running.
TEST(PosixChildProcesses, AChildThatClosesItsOutputAndHangsIsKilledAtTheTimeLimit) {
    PosixChildProcesses processes(300ms);
    auto start = std::chrono::steady_clock::now();
    auto out = processes.run("/bin/sh", {"-c", "echo partial; exec >&-; exec sleep 30"});
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(out, std::nullopt) << "what a tool printed before it stopped finishing is not its output";
    EXPECT_GE(took, 300ms);
    EXPECT_LT(took, 5s);
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1) << "reaped, no zombie";
    EXPECT_EQ(errno, ECHILD);
}

TEST(PosixChildProcesses, AFloodOfOutputIsCutOffAtTheLimit) {
    PosixChildProcesses processes(20s, 1 << 20);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(processes.run("/usr/bin/yes", {}), std::nullopt);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s) << "not held to the time limit";
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);

    auto exactly = processes.run("/bin/sh", {"-c", "head -c 1048576 /dev/zero"});
    ASSERT_TRUE(exactly);
    EXPECT_EQ(exactly->size(), 1u << 20) << "output of exactly the limit is whole";
    EXPECT_EQ(processes.run("/bin/sh", {"-c", "head -c 1048577 /dev/zero"}), std::nullopt);
}

// stop() is for shutting down: the tool that a scan waits for ends now, and nothing starts afterwards.
TEST(PosixChildProcesses, StopEndsTheRunningToolAndEveryLaterRun) {
    PosixChildProcesses processes(20s);
    std::optional<std::string> out = "not yet";
    auto start = std::chrono::steady_clock::now();
    testing::TemporaryFolder folder;
    const std::string started = (folder / "started").string();
    std::thread scan([&] {
        out = processes.run("/bin/sh", {"-c", "touch '" + started + "'; exec sleep 30"});
    });
    ASSERT_TRUE(testing::waitUntil([&] { return std::filesystem::exists(started); }, 5s))
        << "the tool never ran";
    processes.stop();
    scan.join();
    EXPECT_EQ(out, std::nullopt);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
    EXPECT_EQ(processes.run("/bin/echo", {"hi"}), std::nullopt);
}

// The user's environment may hold what changes ps's output: PS_PERSONALITY=hpux prints nothing at all,
// and COLUMNS=5 cuts every command name to 7 bytes, so that no catalog fragment matches (a false all
// clear either way). The tool gets a minimal environment instead.
TEST(PosixChildProcesses, ToolsDoNotSeeWhatChangesPsOutput) {
    using testing::ScopedEnvironment;
    ScopedEnvironment personality("PS_PERSONALITY", "hpux");
    ScopedEnvironment format("PS_FORMAT", "pid");
    ScopedEnvironment columns("COLUMNS", "5");
    ScopedEnvironment lines("LINES", "1");
    ScopedEnvironment all("LC_ALL", "C.UTF-8");
    ScopedEnvironment ctype("LC_CTYPE", "POSIX");
    PosixChildProcesses processes;

    auto rows = readProcessTable(processes);
    const ProcessRow* self = nullptr;
    for (const ProcessRow& row : rows) {
        self = row.pid == ::getpid() ? &row : self;
    }
    ASSERT_NE(self, nullptr) << rows.size() << " rows";
    EXPECT_EQ(self->command, "posix_tests") << "the whole command name";
    EXPECT_FALSE(self->etime.empty());

    auto environment = processes.run("/usr/bin/env", {});
    ASSERT_TRUE(environment);
    std::string expected = "PATH=/usr/bin:/bin:/usr/sbin:/sbin\n";
    for (const char* kept : {"HOME", "LOCPATH"}) {
        if (const char* value = std::getenv(kept); value && *value) {
            expected += std::string(kept) + "=" + value + "\n";
        }
    }
    expected += "LC_CTYPE=C.UTF-8\n"; // the character set LC_ALL chose, and nothing that sets LC_NUMERIC
    EXPECT_EQ(*environment, expected);
}

// ps cannot start when this process has no descriptor left (a flood of connections can do that): the
// scan then says it could not read the list of running apps, never that all is clear.
TEST(PosixChildProcesses, WithNoDescriptorLeftTheScanSaysItCouldNotLook) {
    auto machine = SimulatedMachine::fromFiles({});
    MachineServices services = machine->services();
    services.childProcesses = std::make_shared<PosixChildProcesses>();
    services.platform = Platform::linuxDesktop; // this machine's tools: no system profiler to run
    CulpritScan scan(services);
    ASSERT_EQ(scan.scan({}).snapshot.processTable, ProcessTableState::read) << "ps works here";

    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    const rlimit saved = limit;
    limit.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limit), 0);
    std::vector<int> taken;
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) {
        taken.push_back(fd);
    }
    const int exhausted = errno;
    const DiagnosticSnapshot snapshot = scan.scan({}).snapshot;
    for (int fd : taken) {
        ::close(fd);
    }
    ::setrlimit(RLIMIT_NOFILE, &saved);

    EXPECT_EQ(exhausted, EMFILE);
    EXPECT_EQ(snapshot.processTable, ProcessTableState::unreadable);
    EXPECT_EQ(snapshot.overall, WatchSeverity::watch);
    EXPECT_EQ(snapshot.summaryHeadline(), "Could not read the list of running apps");
}

TEST(PosixChildProcesses, AFastChildIsNotHeldToTheLimit) {
    PosixChildProcesses processes(20s);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(processes.run("/bin/echo", {"hi"}), "hi\n");
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
}

} // namespace
} // namespace framewell
