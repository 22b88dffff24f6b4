#include "EngineHarness.h"
#include "services/linux/HeadlessDesktop.h"
#include "services/linux/LinuxProcessInfo.h"
#include "services/posix/PosixChildProcesses.h"
#include "services/posix/PosixSignals.h"
#include "tests/support/SleepingChild.h"

#include <csignal>
#include <gtest/gtest.h>

namespace framewell {
namespace {

using testing::EngineHarness;
using testing::SleepingChild;

// The engine on this machine: the real /bin/ps, /proc and kill(), with children started by the test.
class EngineRealProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.machineServices = MachineServices{
            .childProcesses = std::make_shared<PosixChildProcesses>(),
            .processInfo = std::make_shared<LinuxProcessInfo>(),
            .workspace = std::make_shared<HeadlessWorkspace>(),
            .displays = std::make_shared<HeadlessDisplays>(),
            .signals = std::make_shared<PosixSignals>(),
        };
        h.create();
    }
    // The finding that a real scan makes of `child`.
    std::optional<CulpritFinding> scanFor(const SleepingChild& child) {
        h.settle();
        const DiagnosticSnapshot& snapshot = h.engine->snapshot();
        for (const auto* list : {&snapshot.activeFindings, &snapshot.standbyFindings}) {
            for (const CulpritFinding& finding : *list) {
                if (finding.pid == child.pid()) {
                    return finding;
                }
            }
        }
        return std::nullopt;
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
    EXPECT_LE(finding->processName.size(), LinuxProcessInfo::commandNameLength);

    h.engine->quitApp(*finding, GetParam().force);
    EXPECT_EQ(child.endingSignal(), GetParam().expectedSignal);
    h.mainQueue->advance(1);
    EXPECT_EQ(h.scans->pendingCount(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Children, EngineRealQuitTest,
    ::testing::Values(RealQuit{"cleanshot", "CleanShot X", false, SIGTERM},
                      RealQuit{"monosnap", "Screen Recorder", true, SIGKILL},
                      // Linux's table shows "screenstudio-re": a shortened name still matches.
                      RealQuit{"screenstudio-recorder", "Screen Studio", false, SIGTERM}));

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

} // namespace
} // namespace framewell
