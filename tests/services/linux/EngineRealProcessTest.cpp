#include "services/linux/kernel/LinuxProcessInfo.h"
#include "services/linux/kernel/ProcProcessTable.h"
#include "services/posix/HeadlessDesktop.h"
#include "services/posix/PosixChildProcesses.h"
#include "services/posix/PosixSignals.h"
#include "services/posix/ThreadSerialQueue.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/SleepingChild.h"
#include "tests/support/WaitUntil.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <thread>

namespace framewell {
namespace {

using testing::EngineHarness;
using testing::SleepingChild;

// The engine on this machine: the process table from /proc, kill(), with children started by the test.
void useThisMachine(EngineHarness& h) {
    h.machineServices = MachineServices{
        .childProcesses = std::make_shared<PosixChildProcesses>(),
        .processInfo = std::make_shared<LinuxProcessInfo>(),
        .workspace = std::make_shared<HeadlessWorkspace>(),
        .displays = std::make_shared<HeadlessDisplays>(),
        .signals = std::make_shared<PosixSignals>(),
        .processTable = std::make_shared<ProcProcessTable>(),
    };
    h.create();
}

// The finding that a real scan makes of process `pid`.
std::optional<CulpritFinding> scanFor(EngineHarness& h, pid_t pid) {
    h.settle();
    const DiagnosticSnapshot& snapshot = h.engine->snapshot();
    for (const auto* list : {&snapshot.activeFindings, &snapshot.standbyFindings}) {
        for (const CulpritFinding& finding : *list) {
            if (finding.pid == pid) {
                return finding;
            }
        }
    }
    return std::nullopt;
}

class EngineRealProcessTest : public ::testing::Test {
protected:
    void SetUp() override { useThisMachine(h); }
    std::optional<CulpritFinding> scanFor(const SleepingChild& child) {
        return framewell::scanFor(h, child.pid());
    }

    EngineHarness h;
};

// Each test names its child after a different catalog entry of a Mac-only app: findings are merged by
// name, so two tests running at once, or the app itself running on this machine, must not share one.
struct RealQuit {
    std::string executableName;
    std::string findingName;
    bool force;
    int expectedSignal;
};

void PrintTo(const RealQuit& c, std::ostream* out) {
    *out << c.executableName << (c.force ? " forced" : "");
}

class EngineRealQuitTest : public EngineRealProcessTest, public ::testing::WithParamInterface<RealQuit> {};

TEST_P(EngineRealQuitTest, ScannedProcessIsEndedBySignal) {
    SleepingChild child(h.folder.path(), GetParam().executableName);
    auto finding = scanFor(child);
    ASSERT_TRUE(finding) << "the real process table shows the child";
    EXPECT_EQ(finding->name, GetParam().findingName);
    EXPECT_EQ(finding->processName, GetParam().executableName) << "the whole name, not the kernel's 15 bytes";

    h.engine->quitApp(*finding, GetParam().force);
    EXPECT_EQ(child.endingSignal(), GetParam().expectedSignal);
    h.mainQueue->advance(1);
    EXPECT_EQ(h.scans->pendingCount(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Children, EngineRealQuitTest,
                         ::testing::Values(RealQuit{"cleanshot", "CleanShot X", false, SIGTERM},
                                           RealQuit{"monosnap", "Screen Recorder", true, SIGKILL},
                                           // Longer than the kernel's command name ("screenstudio-re").
                                           RealQuit{"screenstudio-recorder", "Screen Studio", false,
                                                    SIGTERM}));

TEST_F(EngineRealProcessTest, PidNowRunningAnotherProgramGetsNothing) {
    SleepingChild scanned(h.folder.path(), "loom.app");
    auto finding = scanFor(scanned);
    ASSERT_TRUE(finding);
    SleepingChild other(h.folder.path(), "unrelated-sleeper");
    finding->pid = other.pid(); // as if the scanned process had ended and its pid been reused
    h.engine->quitApp(*finding, true);
    EXPECT_EQ(other.endingSignal(0.3), std::nullopt);
    EXPECT_TRUE(other.stillRunning());
    EXPECT_TRUE(scanned.stillRunning());
    h.mainQueue->advance(1);
    EXPECT_EQ(h.scans->pendingCount(), 1u) << "the refresh one second later still comes";
}

TEST_F(EngineRealProcessTest, EndedProcessGetsNothing) {
    SleepingChild child(h.folder.path(), "caphost");
    auto finding = scanFor(child);
    ASSERT_TRUE(finding);
    child.endNow();
    h.engine->quitApp(*finding); // must not signal whatever may hold the pid now; nothing to observe but calm
    h.mainQueue->advance(1);
    EXPECT_EQ(h.scans->pendingCount(), 1u);
}

// Runs as pid 1 of a fresh pid namespace with /proc mounted for it: a scan finds a process named like a
// catalog app, the process ends, and the namespace's next pid is set so that another copy of the same
// program gets that very pid. A forced quit of the finding must leave the new process alone; a quit of
// the finding that a new scan makes of it ends it. Returns what happened, as one word per step.
std::string quitAfterPidReuse() {
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("proc", "/proc", "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) != 0) {
        return std::string("skip: cannot mount /proc in the namespace: ") + std::strerror(errno);
    }
    EngineHarness h;
    useThisMachine(h);
    auto first = std::make_unique<SleepingChild>(h.folder.path(), "anydesk");
    const pid_t pid = first->pid();
    auto finding = scanFor(h, pid);
    if (!finding) {
        return "the scan did not find the child";
    }
    first->endNow();
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // start times count in clock ticks
    std::ofstream("/proc/sys/kernel/ns_last_pid") << pid - 1;
    SleepingChild second(h.folder.path(), "anydesk");
    if (second.pid() != pid) {
        return "skip: the pid was not given out again (" + std::to_string(second.pid()) + ")";
    }
    std::string outcome;
    h.engine->quitApp(*finding, true);
    outcome += second.endingSignal(0.3) ? "killed" : "spared";
    h.mainQueue->advance(1);
    auto fresh = scanFor(h, pid);
    if (!fresh) {
        return outcome + " unseen";
    }
    h.engine->quitApp(*fresh, true);
    outcome += second.endingSignal() == SIGKILL ? " killed" : " spared";
    return outcome;
}

TEST(EngineReusedPidTest, AnotherCopyOfTheProgramUnderTheSamePidGetsNothing) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t outer = ::fork();
    ASSERT_GE(outer, 0);
    if (outer == 0) {
        ::close(fds[0]);
        std::string result;
        if (::unshare(CLONE_NEWPID | CLONE_NEWNS) != 0) {
            result = std::string("skip: unshare is not permitted here: ") + std::strerror(errno);
        } else if (const pid_t inner = ::fork(); inner == 0) {
            result = quitAfterPidReuse();
            (void)!::write(fds[1], result.data(), result.size());
            ::_exit(0);
        } else {
            ::waitpid(inner, nullptr, 0);
        }
        (void)!::write(fds[1], result.data(), result.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string result;
    char buffer[512];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) {
        result.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    ::waitpid(outer, nullptr, 0);
    if (result.starts_with("skip: ")) {
        GTEST_SKIP() << result.substr(6);
    }
    EXPECT_EQ(result, "spared killed");
}

// /proc's table, telling when a read has begun.
class WatchedTable final : public ProcessTableSource {
public:
    std::optional<std::vector<ProcessRow>> read() override {
        reading = true;
        return table.read();
    }
    void stop() override { table.stop(); }

    ProcProcessTable table;
    std::atomic<bool> reading = false;
};

// The application quits while the first scan reads the process table on its own thread: a first reading
// lists every process, then waits to count their CPU times again (it has nothing earlier to measure
// against), then reads the command of each. The stop ends it wherever it is, so the exit waits neither
// the half second nor the thousands of processes a busy machine has.
TEST(EngineExitTest, StoppingWhileTheFirstScanReadsTheProcessTableEndsItAtOnce) {
    EngineHarness h;
    auto table = std::make_shared<WatchedTable>();
    h.machineServices = MachineServices{
        .childProcesses = std::make_shared<PosixChildProcesses>(),
        .processInfo = std::make_shared<LinuxProcessInfo>(),
        .workspace = std::make_shared<HeadlessWorkspace>(),
        .displays = std::make_shared<HeadlessDisplays>(),
        .signals = std::make_shared<PosixSignals>(),
        .processTable = table,
    };
    h.serialQueues = ThreadSerialQueue::factory();
    h.create();
    ASSERT_TRUE(testing::waitUntil([&] { return table->reading.load(); }, std::chrono::seconds(5)));

    const auto start = std::chrono::steady_clock::now();
    h.engine->stopScanning();
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::milliseconds(150))
        << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
    h.mainQueue->runDue();
    EXPECT_EQ(h.count(EngineProperty::snapshot), 0u) << "nothing is published after the stop";
    EXPECT_EQ(h.engine->refresh(), 0u);
}

} // namespace
} // namespace framewell
