#include "services/posix/ThreadSerialQueue.h"
#include "tests/engine/GatedChildProcesses.h"
#include "tests/engine/HangingChildProcesses.h"
#include "tests/support/EngineHarness.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

namespace framewell {
namespace {

using testing::EngineHarness;
using testing::GatedChildProcesses;

// The engine with its real scan thread; the main thread is the test's, driving the manual main queue.
class EngineThreadsTest : public ::testing::Test {
protected:
    void SetUp() override {
        gate = std::make_shared<GatedChildProcesses>(h.machine);
        MachineServices machine = h.machine->services();
        machine.childProcesses = gate;
        h.machineServices = machine;
        h.serialQueues = ThreadSerialQueue::factory();
    }
    bool runUntilPublished(std::size_t snapshots) {
        return h.mainQueue->runUntil([&] { return h.count(EngineProperty::snapshot) >= snapshots; });
    }

    EngineHarness h;
    std::shared_ptr<GatedChildProcesses> gate;
};

TEST_F(EngineThreadsTest, MuteWhileAScanRunsShowsTheFindingOnceMore) {
    gate->close();
    auto& engine = h.create();
    // Observers hear of a publish before it is stored: what they read then is the previous snapshot.
    std::vector<bool> showedObs;
    auto probe = engine->observeWillChange([&](EngineProperty property) {
        if (property == EngineProperty::snapshot) {
            showedObs.push_back(h.finding("OBS Studio") != nullptr);
        }
    });
    ASSERT_TRUE(gate->waitUntilHeld()) << "the first scan is running on the scan thread";
    engine->toggleMute("OBS Studio");
    gate->open();

    ASSERT_TRUE(runUntilPublished(2));
    ASSERT_EQ(showedObs.size(), 2u);
    EXPECT_TRUE(showedObs[1]) << "the scan that was running had the old set";
    EXPECT_EQ(h.finding("OBS Studio"), nullptr) << "the scan requested by the mute leaves it out";
}

TEST_F(EngineThreadsTest, ManyRequestsArePublishedInOrderAndTheLastAfterTheLastRequest) {
    auto& engine = h.create();
    std::vector<std::chrono::system_clock::time_point> published;
    auto probe = engine->observeWillChange([&](EngineProperty property) {
        if (property == EngineProperty::snapshot) {
            published.push_back(engine->snapshot().checkedAt); // the previous one, placeholder first
        }
    });
    for (int n = 0; n < 40; ++n) {
        engine->refresh();
    }
    const auto lastRequest = std::chrono::system_clock::now();
    ASSERT_TRUE(h.mainQueue->runUntil([&] { return engine->snapshot().checkedAt >= lastRequest; }));
    published.push_back(engine->snapshot().checkedAt);
    EXPECT_FALSE(engine->isScanning());
    EXPECT_LE(published.size(), 42u);
    EXPECT_TRUE(std::is_sorted(published.begin(), published.end()));
}

// While a scan hangs in its tool, requests pile up; all but the running scan's are served by one waiting
// scan, so that the hang is followed by one more scan, not by a burst of them.
TEST_F(EngineThreadsTest, RequestsWhileAScanHangsShareOneWaitingScan) {
    gate->close();
    auto& engine = h.create();
    ASSERT_TRUE(gate->waitUntilHeld());
    for (int n = 0; n < 11; ++n) {
        engine->refresh();
    }
    const auto lastRequest = std::chrono::system_clock::now();
    gate->open();
    ASSERT_TRUE(runUntilPublished(2));
    EXPECT_GE(engine->snapshot().checkedAt, lastRequest) << "the shared scan read the machine after them all";
    EXPECT_FALSE(h.mainQueue->runUntil([&] { return h.count(EngineProperty::snapshot) > 2; },
                                       std::chrono::milliseconds(200)));
    EXPECT_FALSE(engine->isScanning());
    EXPECT_EQ(h.count(EngineProperty::isScanning), 12u + 2u) << "12 requests, 2 publishes";
}

TEST_F(EngineThreadsTest, EngineDroppedWhileItsScanRunsEndsOnTheMainThread) {
    gate->close();
    std::weak_ptr<FramewellEngine> weak = h.create();
    ASSERT_TRUE(gate->waitUntilHeld());
    h.mainQueue->runDue();
    h.token.reset();
    h.engine.reset();
    EXPECT_FALSE(weak.expired()) << "the running scan holds it";
    gate->open();
    ASSERT_TRUE(h.mainQueue->runUntil([&] { return weak.expired(); }))
        << "released by the publish step, whose engine reference came over from the scan thread";
}

TEST_F(EngineThreadsTest, EngineDroppedWithScansWaitingLeavesNoWorkRunning) {
    gate->close();
    std::weak_ptr<FramewellEngine> weak = h.create();
    ASSERT_TRUE(gate->waitUntilHeld());
    h.engine->refresh();
    h.engine->refresh();
    h.mainQueue->runDue();
    h.token.reset();
    h.engine.reset();
    gate->open();
    ASSERT_TRUE(h.mainQueue->runUntil([&] { return weak.expired(); }));
    EXPECT_EQ(h.mainQueue->runUntil([] { return false; }, std::chrono::milliseconds(100)), false);
    EXPECT_EQ(h.count(EngineProperty::snapshot), 0u) << "the publish step ran with no observer left";
}

// At exit the scan thread must not outlive main(): stopScanning ends the tool that the running scan waits
// for, drops the waiting scans and returns once the scan thread has finished; nothing is scanned after.
TEST_F(EngineThreadsTest, StopScanningEndsAScanHeldInAHangingTool) {
    auto hanging = std::make_shared<testing::HangingChildProcesses>();
    h.machineServices->childProcesses = hanging;
    auto& engine = h.create();
    ASSERT_TRUE(hanging->waitUntilHanging());
    engine->refresh(); // waits behind the hanging scan

    const auto start = std::chrono::steady_clock::now();
    engine->stopScanning();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(hanging->running(), 0);
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1) << "the tool was reaped";

    engine->refresh();
    h.mainQueue->advance(30);
    EXPECT_EQ(hanging->running(), 0) << "no scan after the stop, by request or by the timer";
}

} // namespace
} // namespace framewell
