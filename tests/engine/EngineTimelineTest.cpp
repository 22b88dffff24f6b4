#include "services/manual/ManualLoginItem.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/PrintedTime.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace framewell {
namespace {

using ::testing::ElementsAre;
using testing::EngineHarness;
using ::testing::HasSubstr;
using P = EngineProperty;

class EngineTimelineTest : public ::testing::Test {
protected:
    EngineHarness h;
};

TEST_F(EngineTimelineTest, StartUpQueuesTheFirstScanAndWritesNothing) {
    const auto before = std::chrono::system_clock::now();
    auto& engine = h.create();
    const auto after = std::chrono::system_clock::now();

    const DiagnosticSnapshot& placeholder = engine->snapshot();
    EXPECT_GE(testing::PrintedTime(placeholder.checkedAt), testing::PrintedTime(before));
    EXPECT_LE(testing::PrintedTime(placeholder.checkedAt), testing::PrintedTime(after));
    EXPECT_EQ(placeholder.overall, WatchSeverity::clear);
    EXPECT_TRUE(placeholder.activeFindings.empty() && placeholder.standbyFindings.empty());
    EXPECT_TRUE(engine->temporarilyRevealed());
    EXPECT_TRUE(engine->quietWhenClear());
    EXPECT_TRUE(engine->mutedNames().empty());
    EXPECT_FALSE(engine->launchAtLogin());
    EXPECT_FALSE(engine->isScanning()) << "turns true only once the main thread is free";

    EXPECT_EQ(h.scans->lastLabel(), "com.veldtcraft.framewell.scan");
    EXPECT_EQ(h.scans->pendingCount(), 1u);
    EXPECT_EQ(h.mainQueue->pendingCount(), 3u) << "the isScanning step, the reveal's end, the timer";
    EXPECT_EQ(h.mainQueue->nextDueTime(), 0.0);

    h.mainQueue->runDue();
    EXPECT_TRUE(engine->isScanning());
    EXPECT_THAT(h.notified, ElementsAre(P::isScanning));
    EXPECT_FALSE(std::filesystem::exists(h.folder / "config")) << "no settings written";
}

TEST_F(EngineTimelineTest, FirstScanIsPublishedWholeThenIsScanningTurnsFalse) {
    auto& engine = h.create();
    std::vector<std::string> seen; // what observers can read at each notification: the old values
    auto probe = engine->observeWillChange([&](P property) {
        seen.push_back(std::to_string(static_cast<int>(property)) + ":" +
                       std::to_string(engine->snapshot().activeFindings.size()) + ":" +
                       std::to_string(engine->isScanning()));
    });
    h.mainQueue->runDue();
    h.scans->runNext();
    EXPECT_TRUE(engine->snapshot().activeFindings.empty()) << "published on the main thread only";
    h.mainQueue->runDue();

    EXPECT_THAT(h.notified, ElementsAre(P::isScanning, P::snapshot, P::isScanning));
    EXPECT_THAT(seen, ElementsAre("1:0:0", "0:0:1", "1:1:1"));
    EXPECT_FALSE(engine->isScanning());
    EXPECT_EQ(engine->snapshot().overall, WatchSeverity::watch);
    ASSERT_EQ(engine->snapshot().activeFindings.size(), 1u);
    EXPECT_EQ(engine->snapshot().activeFindings[0].id, "OBS Studio-501");
    EXPECT_EQ(engine->snapshot().standbyFindings.size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(h.folder / "config"));
}

TEST_F(EngineTimelineTest, RevealEndsAfterSixtySecondsWhetherOrNotAScanCompleted) {
    auto& engine = h.create();
    h.mainQueue->advance(59.999);
    EXPECT_TRUE(engine->temporarilyRevealed());
    EXPECT_EQ(h.count(P::temporarilyRevealed), 0u);
    h.mainQueue->advance(0.001);
    EXPECT_FALSE(engine->temporarilyRevealed());
    EXPECT_EQ(h.count(P::temporarilyRevealed), 1u);
    EXPECT_EQ(h.count(P::snapshot), 0u) << "no scan was let run";
    h.mainQueue->advance(600);
    EXPECT_EQ(h.count(P::temporarilyRevealed), 1u) << "the reveal ends once";
}

TEST_F(EngineTimelineTest, PollingRequestsOneFullScanEveryFiveSeconds) {
    auto& engine = h.create();
    h.mainQueue->advance(4.999);
    EXPECT_EQ(h.scans->pendingCount(), 1u);
    h.settle();
    for (int tick = 1; tick <= 4; ++tick) {
        h.mainQueue->advance(tick == 1 ? 0.001 : 5);
        EXPECT_EQ(h.scans->pendingCount(), 1u) << "tick " << tick;
        h.settle();
    }
    EXPECT_EQ(h.count(P::snapshot), 5u) << "the first scan, then ticks at 5, 10, 15, 20";
    EXPECT_FALSE(engine->isScanning());
}

// A scan that hangs (ps until its time limit) must not stack up one scan per tick that then run in a
// burst: every tick made while the scan after it still waits is served by that waiting scan, which reads
// the machine after all of them and is published after each one's isScanning step.
TEST_F(EngineTimelineTest, TicksWhileAScanWaitsAreServedByIt) {
    auto& engine = h.create();
    h.mainQueue->advance(60);
    EXPECT_EQ(h.scans->pendingCount(), 1u) << "the first scan, which every tick since shares";
    EXPECT_EQ(h.count(P::isScanning), 13u) << "each of the 13 requests still says a scan is under way";

    h.scans->runNext();
    h.mainQueue->runDue();
    EXPECT_EQ(h.count(P::snapshot), 1u);
    EXPECT_FALSE(engine->isScanning());
    EXPECT_EQ(h.scans->pendingCount(), 0u);
}

TEST_F(EngineTimelineTest, RequestsInFlightPublishInRequestOrder) {
    auto& engine = h.create();
    h.settle();
    h.notified.clear();

    engine->refresh();
    engine->refresh(); // while the first still waits: served by it
    h.mainQueue->runDue();
    EXPECT_THAT(h.notified, ElementsAre(P::isScanning, P::isScanning));
    EXPECT_EQ(h.scans->pendingCount(), 1u);

    h.scans->runNext(); // has started and seen OBS; its publish step waits on the main queue
    h.machine->send(EngineHarness::obsPid, 15); // OBS quits after that scan read the machine
    engine->refresh();                          // the scan it would share has started: a scan of its own
    EXPECT_EQ(h.scans->pendingCount(), 1u);
    h.mainQueue->runDue(); // the first publish, then the new request's isScanning step
    EXPECT_TRUE(engine->isScanning());
    EXPECT_NE(h.finding("OBS Studio"), nullptr);

    h.scans->runNext();
    h.mainQueue->runDue();
    EXPECT_EQ(h.finding("OBS Studio"), nullptr) << "the later request's result is published last";
    EXPECT_THAT(h.notified, ElementsAre(P::isScanning, P::isScanning, P::snapshot, P::isScanning,
                                        P::isScanning, P::recentChanges, P::snapshot, P::isScanning));
}

// A view that waits for the machine as it is after a request (the outcome of a quit) reads which request
// the snapshot answers: a scan already running when the request came answers an earlier one.
TEST_F(EngineTimelineTest, EachSnapshotTellsTheLatestRequestItsScanServed) {
    auto& engine = h.create();
    h.settle();
    const std::uint64_t first = engine->latestRequest();
    EXPECT_EQ(engine->snapshotAnswers(), first);

    EXPECT_EQ(engine->refresh(), first + 1);
    EXPECT_EQ(engine->refresh(), first + 2); // served by the scan that still waits
    h.scans->runNext();                      // has started: a later request needs a scan of its own
    EXPECT_EQ(engine->refresh(), first + 3);
    h.mainQueue->runDue();
    EXPECT_EQ(engine->snapshotAnswers(), first + 2);
    h.settle();
    EXPECT_EQ(engine->snapshotAnswers(), first + 3);
    EXPECT_EQ(engine->latestRequest(), first + 3);

    engine->stopScanning();
    EXPECT_EQ(engine->refresh(), 0u) << "nothing was requested";
}

TEST_F(EngineTimelineTest, MuteDuringAScanReachesOnlyTheScansRequestedAfterIt) {
    auto& engine = h.create();
    h.mainQueue->runDue(); // the first scan is requested with no muted names and waits to run
    engine->toggleMute("OBS Studio");
    EXPECT_EQ(h.scans->pendingCount(), 2u);

    h.scans->runNext();
    h.mainQueue->runDue();
    EXPECT_NE(h.finding("OBS Studio"), nullptr) << "the earlier scan still shows it once";
    h.scans->runNext();
    h.mainQueue->runDue();
    EXPECT_EQ(h.finding("OBS Studio"), nullptr);
    EXPECT_EQ(engine->snapshot().overall, WatchSeverity::clear);
}

// Only the scan requested last may be shared: a request that matched an earlier waiting scan would be
// published before the scans requested after that one, and the last snapshot would not be its own.
TEST_F(EngineTimelineTest, OnlyTheScanRequestedLastIsShared) {
    auto& engine = h.create();
    h.mainQueue->runDue();            // the first scan waits, with no muted names
    engine->toggleMute("OBS Studio"); // a scan with OBS muted
    engine->toggleMute("OBS Studio"); // no muted names again: the first scan matches, but is not the last
    EXPECT_EQ(h.scans->pendingCount(), 3u);
    h.settle();
    EXPECT_EQ(h.count(P::snapshot), 3u);
    EXPECT_NE(h.finding("OBS Studio"), nullptr);
}

TEST_F(EngineTimelineTest, DroppedEngineLeavesOnlyHarmlessWorkBehind) {
    std::weak_ptr<FramewellEngine> weak = h.create();
    h.token.reset();
    h.engine.reset();
    EXPECT_FALSE(weak.expired()) << "the posted isScanning step holds the engine";
    h.mainQueue->runDue();
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(h.scans->pendingCount(), 0u) << "its queue went with it, and the waiting scan";
    EXPECT_EQ(h.mainQueue->pendingCount(), 1u) << "the timer is invalidated; the reveal's end stays";
    EXPECT_EQ(h.mainQueue->advance(120), 1u) << "the reveal's end finds no engine; no tick comes";
}

TEST_F(EngineTimelineTest, ReleasingTheMainQueueWithStepsWaitingFreesTheEngine) {
    std::weak_ptr<FramewellEngine> weak = h.create();
    h.token.reset();
    h.engine.reset();
    ASSERT_FALSE(weak.expired()) << "the waiting isScanning step holds it";
    h.mainQueue.reset();
    EXPECT_TRUE(weak.expired()) << "the engine does not keep its main queue, so they form no cycle";
}

TEST_F(EngineTimelineTest, QueuedPublishKeepsTheEngineUntilItHasRun) {
    std::weak_ptr<FramewellEngine> weak = h.create();
    h.mainQueue->runDue();
    h.scans->runNext();
    h.token.reset();
    h.engine.reset();
    EXPECT_FALSE(weak.expired());
    h.mainQueue->runDue();
    EXPECT_TRUE(weak.expired());
}

TEST_F(EngineTimelineTest, ScanJobOfADestroyedEngineDoesNothing) {
    std::vector<std::unique_ptr<SerialQueue>> kept; // outlives the engine, as a system queue may
    auto scans = h.scans;
    h.serialQueues = [&kept, scans](const std::string& label) {
        kept.push_back(scans->factory()(label));
        struct Borrowed final : SerialQueue {
            SerialQueue* queue;
            explicit Borrowed(SerialQueue* q) : queue(q) {}
            void async(std::function<void()> job) override { queue->async(std::move(job)); }
        };
        return std::unique_ptr<SerialQueue>(std::make_unique<Borrowed>(kept.back().get()));
    };
    std::weak_ptr<FramewellEngine> weak = h.create();
    h.token.reset();
    h.engine.reset();
    h.mainQueue->runDue();
    ASSERT_TRUE(weak.expired());
    EXPECT_EQ(h.scans->runAll(), 1u);
    EXPECT_EQ(h.mainQueue->runDue(), 0u) << "no publish step was posted";
}

TEST_F(EngineTimelineTest, ObserversAreToldBeforeEveryAssignmentEvenOfAnEqualValue) {
    auto& engine = h.create();
    std::vector<bool> before;
    auto probe = engine->observeWillChange([&](P property) {
        if (property == P::quietWhenClear) {
            before.push_back(engine->quietWhenClear());
        }
    });
    engine->setQuietWhenClear(true);
    engine->setQuietWhenClear(true);
    engine->setQuietWhenClear(false);
    EXPECT_THAT(before, ElementsAre(true, true, true));
    probe.reset();
    engine->setQuietWhenClear(false);
    EXPECT_EQ(before.size(), 3u) << "a dropped token unregisters";
    EXPECT_EQ(h.count(P::quietWhenClear), 4u);
}

TEST_F(EngineTimelineTest, ObserverMayUnregisterAnotherDuringANotification) {
    auto& engine = h.create();
    std::shared_ptr<void> second;
    int secondCalls = 0;
    auto first = engine->observeWillChange([&](P) { second.reset(); });
    second = engine->observeWillChange([&](P) { ++secondCalls; });
    engine->refresh();
    h.mainQueue->runDue();
    EXPECT_EQ(secondCalls, 0);
}

struct StoredSettings {
    std::string json;
    bool quietWhenClear;
    std::set<std::string> muted;
};

void PrintTo(const StoredSettings& c, std::ostream* out) {
    *out << c.json;
}

class EngineSettingsTest : public ::testing::TestWithParam<StoredSettings> {};

TEST_P(EngineSettingsTest, StartUpReadsTheSettingsAndLeavesTheFileAsItWas) {
    EngineHarness h;
    h.writeSettings(GetParam().json);
    auto& engine = h.create();
    EXPECT_EQ(engine->quietWhenClear(), GetParam().quietWhenClear);
    EXPECT_EQ(engine->mutedNames(), GetParam().muted);
    h.settle();
    h.mainQueue->advance(60);
    EXPECT_EQ(h.settingsText(), GetParam().json);
}

INSTANTIATE_TEST_SUITE_P(
    Files, EngineSettingsTest,
    ::testing::Values(
        StoredSettings{"{}", true, {}}, StoredSettings{R"({"framewell.quietWhenClear": false})", false, {}},
        StoredSettings{
            R"({"framewell.quietWhenClear": true, "framewell.mutedNames": ["Zoom", "Loom", "Zoom"]})",
            true,
            {"Loom", "Zoom"}},
        StoredSettings{R"({"framewell.quietWhenClear": 0, "framewell.mutedNames": "Zoom"})", true, {}},
        StoredSettings{
            R"({"framewell.quietWhenClear": "false", "framewell.mutedNames": ["Zoom", null]})", true, {}},
        StoredSettings{R"({"framewell.quietWhenClear": false, "framewell.muted)", true, {}}));

TEST_F(EngineTimelineTest, EachAssignmentWritesItsKeyAndKeepsTheRest) {
    h.writeSettings(R"({"framewell.mutedNames": "not an array", "window": {"x": 10}})");
    auto& engine = h.create();
    engine->setQuietWhenClear(true); // the value it already has: still written
    EXPECT_EQ(h.settingsText(), "{\n  \"framewell.mutedNames\": \"not an array\",\n  \"window\": {\n"
                                "    \"x\": 10\n  },\n  \"framewell.quietWhenClear\": true\n}\n");
    engine->setMutedNames({"Zoom", "Discord"});
    EXPECT_THAT(h.settingsText(),
                HasSubstr("\"framewell.mutedNames\": [\n    \"Discord\",\n    \"Zoom\"\n  ]"));
    engine->setMutedNames({});
    EXPECT_THAT(h.settingsText(), HasSubstr("\"framewell.mutedNames\": []"));
    EXPECT_THAT(h.settingsText(), HasSubstr("\"window\""));
}

TEST_F(EngineTimelineTest, LoginItemAwaitingApprovalReadsAsOff) {
    auto item = std::make_shared<ManualLoginItem>();
    item->setRegisterOutcome(LoginItemStatus::requiresApproval, true);
    h.loginItem = item;
    auto& engine = h.create();
    engine->setLaunchAtLogin(true);
    EXPECT_EQ(item->registerCalls(), 1);
    EXPECT_FALSE(engine->launchAtLogin());

    item->setRegisterOutcome(LoginItemStatus::enabled, false); // reports failure, yet the item is on
    engine->setLaunchAtLogin(true);
    EXPECT_TRUE(engine->launchAtLogin()) << "the status read afterwards is the whole answer";
}

} // namespace
} // namespace framewell
