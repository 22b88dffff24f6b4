/*
 * Drives the engine's user actions (quit, reveal, mute, copy report) against a simulated machine
 * and checks both the outside effect and the scan that follows. The harness steps time by hand:
 * advancing the main queue fires timers and may leave a scan pending, and settle() lets that scan
 * run and its snapshot arrive. Tests therefore look at pending scans before settling and at
 * findings after it. The fixture starts from one finished scan that found OBS Studio; the last
 * test does without the fixture to act before any scan.
 */
#include "services/icu/IcuDateFormatter.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/PrintedTime.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace framewell {
namespace {

using ::testing::ElementsAre;
using testing::EngineHarness;
using ::testing::HasSubstr;
using Request = SimulatedMachine::Request;
using P = EngineProperty;

class EngineActionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.dates = std::make_shared<IcuDateFormatter>(); // the report's date line as the locale writes it
        h.create();
        h.settle();
        // A fatal failure in SetUp keeps the test body from running, so tests can rely on a
        // finished scan with this finding.
        ASSERT_NE(h.finding("OBS Studio"), nullptr);
    }
    // Returns a copy, so a test can change its pid, and it stays valid when a later scan replaces
    // the snapshot. A missing name throws, which GoogleTest reports as a failure of that test.
    CulpritFinding found(const std::string& name) const {
        const CulpritFinding* finding = h.finding(name);
        return finding ? *finding : throw std::logic_error("no finding " + name);
    }
    // Dereferences the harness's pointer at each call, so it must not be used once a test has
    // reset h.engine.
    FramewellEngine& engine() { return *h.engine; }

    EngineHarness h;
};

struct QuitCase {
    std::string finding;
    bool force;
    Request expected;
};

// GoogleTest finds this by argument-dependent lookup and uses it to name the failing case in its
// messages.
void PrintTo(const QuitCase& c, std::ostream* out) {
    *out << c.finding << (c.force ? " forced" : "");
}

class EngineQuitTest : public EngineActionsTest, public ::testing::WithParamInterface<QuitCase> {};

TEST_P(EngineQuitTest, AsksTheAppOrSignalsTheProcessThenScansOneSecondLater) {
    const QuitCase& c = GetParam();
    // The finding is copied out before the quit, so the action works on what the user saw, as it
    // would with a snapshot that has since aged.
    engine().quitApp(found(c.finding), c.force);
    EXPECT_THAT(h.machine->requests(), ElementsAre(c.expected));
    EXPECT_NE(h.finding(c.finding), nullptr) << "a quit never edits the snapshot";

    // The two steps add up to exactly one second: nothing is requested at 0.999 s, and one scan is
    // waiting at 1 s.
    h.mainQueue->advance(0.999);
    EXPECT_EQ(h.scans->pendingCount(), 0u);
    h.mainQueue->advance(0.001);
    EXPECT_EQ(h.scans->pendingCount(), 1u);
    h.settle();
    EXPECT_EQ(h.finding(c.finding), nullptr) << "the next scan no longer sees the process";
}

// The same force flag takes two routes. An app is asked through terminate or forceTerminate with
// no signal number, while the background process gets signal 15 (SIGTERM), or 9 (SIGKILL) when
// forced.
INSTANTIATE_TEST_SUITE_P(
    Findings, EngineQuitTest,
    ::testing::Values(
        QuitCase{"OBS Studio",
                 false,
                 {.kind = "terminate", .pid = EngineHarness::obsPid, .signal = 0, .path = {}}},
        QuitCase{"OBS Studio",
                 true,
                 {.kind = "forceTerminate", .pid = EngineHarness::obsPid, .signal = 0, .path = {}}},
        QuitCase{"macOS Screen Sharing",
                 false,
                 {.kind = "signal", .pid = EngineHarness::sharingPid, .signal = 15, .path = {}}},
        QuitCase{"macOS Screen Sharing",
                 true,
                 {.kind = "signal", .pid = EngineHarness::sharingPid, .signal = 9, .path = {}}}));

TEST_F(EngineActionsTest, QuitSendsNothingToAPidThatNoLongerRunsTheFindingsProgram) {
    // Only the pid of the copy is changed; its other fields still describe OBS Studio, which is
    // what the engine has to compare with the process now holding that pid.
    CulpritFinding stale = found("OBS Studio");
    stale.pid = EngineHarness::zoomPid; // the pid now belongs to another program
    engine().quitApp(stale, true);
    CulpritFinding gone = found("macOS Screen Sharing");
    gone.pid = 4242; // no such process any more
    engine().quitApp(gone);
    EXPECT_TRUE(h.machine->requests().empty());

    h.mainQueue->advance(1);
    EXPECT_EQ(h.scans->pendingCount(), 1u) << "the refreshes one second later still come (and share a scan)";
    h.settle();
    EXPECT_NE(h.finding("zoom.us"), nullptr);
}

TEST_F(EngineActionsTest, QuitWithoutAPidDoesNothingAtAll) {
    CulpritFinding finding = found("OBS Studio");
    finding.pid.reset();
    // Compared with the count before the call instead of zero, since the queue may already hold
    // the engine's own timers.
    const std::size_t waiting = h.mainQueue->pendingCount();
    engine().quitApp(finding, true);
    EXPECT_TRUE(h.machine->requests().empty());
    EXPECT_EQ(h.mainQueue->pendingCount(), waiting);
    h.mainQueue->advance(1);
    EXPECT_EQ(h.scans->pendingCount(), 0u);
}

TEST_F(EngineActionsTest, QuitRefreshHoldsTheEngineWeakly) {
    engine().quitApp(found("OBS Studio"));
    std::weak_ptr<FramewellEngine> weak = h.engine;
    // The observer token is dropped along with the engine, so the expired pointer shows that the
    // refresh still waiting in the queue does not keep the engine alive.
    h.token.reset();
    h.engine.reset();
    EXPECT_TRUE(weak.expired());
    // Runs the refresh after its engine is gone; it must then do nothing.
    h.mainQueue->advance(1);
    EXPECT_EQ(h.scans->pendingCount(), 0u);
}

TEST_F(EngineActionsTest, RevealShowsTheBundleAndIsSilentWithoutOne) {
    engine().revealInFileManager(found("OBS Studio"));
    engine().revealInFileManager(found("macOS Screen Sharing")); // a background process has no bundle
    EXPECT_THAT(
        h.machine->requests(),
        ElementsAre(Request{.kind = "reveal", .pid = 0, .signal = 0, .path = "/Applications/OBS.app/"}));
    // Stops just short of the poll at five seconds, which would request a scan by itself. A
    // refresh like the one after a quit would have shown up at one second.
    h.mainQueue->advance(5 - 0.001);
    EXPECT_EQ(h.scans->pendingCount(), 0u) << "no scan is requested";
}

TEST_F(EngineActionsTest, ToggleMuteTwiceRestoresTheSetWritingAndScanningEachTime) {
    engine().toggleMute("OBS Studio");
    EXPECT_EQ(engine().mutedNames(), std::set<std::string>{"OBS Studio"});
    EXPECT_THAT(h.settingsText(), HasSubstr("\"framewell.mutedNames\": [\n    \"OBS Studio\"\n  ]"));
    EXPECT_EQ(h.scans->pendingCount(), 1u);
    h.settle();
    EXPECT_EQ(h.finding("OBS Studio"), nullptr);

    engine().toggleMute("OBS Studio");
    EXPECT_TRUE(engine().mutedNames().empty());
    EXPECT_THAT(h.settingsText(), HasSubstr("\"framewell.mutedNames\": []"));
    h.settle();
    EXPECT_NE(h.finding("OBS Studio"), nullptr);
    EXPECT_EQ(h.count(P::mutedNames), 2u);
    // The counts include SetUp: its first scan gives one snapshot and each toggle's scan another,
    // 1 + 2 = 3, while the names changed twice.
    EXPECT_EQ(h.count(P::snapshot), 3u);
}

TEST_F(EngineActionsTest, MuteMatchesTheNameExactly) {
    // Differs from the finding's name only in case, and must not mute it.
    engine().toggleMute("obs studio");
    h.settle();
    EXPECT_NE(h.finding("OBS Studio"), nullptr);
    engine().toggleMute("Zoom"); // the catalog's name mutes the app whatever it calls itself
    h.settle();
    EXPECT_EQ(h.finding("zoom.us"), nullptr);
    EXPECT_EQ(engine().mutedNames(), (std::set<std::string>{"Zoom", "obs studio"}));
}

TEST_F(EngineActionsTest, CopyReportReplacesTheClipboardWithTheLatestReport) {
    h.clipboard->preload("what the user copied");
    engine().copyReport();
    const DiagnosticSnapshot& shown = engine().snapshot();
    // The expected text is rebuilt from the snapshot on show and its own check time, not the
    // current time, so the copied date is that of the scan.
    EXPECT_EQ(h.clipboard->contents(),
              shown.plainEnglishReport(h.dates->mediumDateShortTime(shown.checkedAt)));
    EXPECT_THAT(*h.clipboard->contents(), HasSubstr("- OBS Studio (3.2% CPU, up 12m)"));
    EXPECT_THAT(h.clipboard->calls(), ElementsAre("clear", "setString"));
}

TEST_F(EngineActionsTest, FailedCopyStillClearsTheClipboard) {
    h.clipboard->preload("what the user copied");
    h.clipboard->setFailWrites(true);
    engine().copyReport();
    // Clearing comes before writing, so when the write fails the user's earlier text is already
    // gone and nothing replaces it.
    EXPECT_EQ(h.clipboard->contents(), std::nullopt);
    EXPECT_THAT(h.clipboard->calls(), ElementsAre("clear", "setString"));
}

// The change log follows the machine, not the user's mutes, and is told before the snapshot it explains.
TEST_F(EngineActionsTest, RecentChangesKeepWhatTheMachineDidNewestFirst) {
    EXPECT_TRUE(engine().recentChanges().empty()) << "the first scan changes nothing";
    engine().toggleMute("zoom.us");
    h.settle();
    EXPECT_TRUE(engine().recentChanges().empty()) << "a mute is the user's doing";

    // Forgets the notifications of the mute, so the list checked below holds only those of the
    // quit and its scan.
    h.notified.clear();
    engine().quitApp(found("OBS Studio"));
    h.mainQueue->advance(1);
    h.settle();
    // One quit leaves two entries, the finding that left and the verdict that changed with it; the
    // verdict is the newer and stands at index 0. Fatal, since both are indexed below.
    ASSERT_EQ(engine().recentChanges().size(), 2u);
    const MachineChange& verdict = engine().recentChanges()[0];
    EXPECT_EQ(verdict.kind, MachineChange::Kind::verdictChanged);
    EXPECT_EQ(verdict.subject + " -> " + verdict.detail,
              "Check for screen sharing -> No obvious Mac display issue found");
    // The entry carries the check time of the scan that noticed the change, not the moment of the
    // quit one second earlier.
    EXPECT_EQ(testing::PrintedTime(verdict.seenAt), testing::PrintedTime(engine().snapshot().checkedAt));
    EXPECT_EQ(engine().recentChanges()[1].kind, MachineChange::Kind::findingLeft);
    EXPECT_EQ(engine().recentChanges()[1].subject, "OBS Studio");
    // The two isScanning notices enclose the scan, one when it starts and one when it ends, with
    // its results told in between.
    EXPECT_THAT(h.notified, ElementsAre(P::isScanning, P::recentChanges, P::snapshot, P::isScanning));

    h.notified.clear();
    engine().refresh();
    h.settle();
    EXPECT_EQ(engine().recentChanges().size(), 2u);
    EXPECT_EQ(h.count(P::recentChanges), 0u) << "nothing changed, nothing told";
}

// Uses its own harness because the fixture's SetUp has already scanned. Without settle() the
// engine still shows its placeholder, whose check time is read back to build the expected text.
TEST(EngineCopyBeforeFirstScanTest, CopiesThePlaceholderReportDatedAtConstruction) {
    EngineHarness h;
    h.dates = std::make_shared<IcuDateFormatter>();
    auto& engine = h.create();
    engine->copyReport();
    const auto createdAt = engine->snapshot().checkedAt;
    const std::string expected = DiagnosticSnapshot::placeholder(createdAt).plainEnglishReport(
        h.dates->mediumDateShortTime(createdAt));
    EXPECT_EQ(h.clipboard->contents(), expected);
    EXPECT_THAT(expected, HasSubstr("Status: Checking\u2026"));
}

} // namespace
} // namespace framewell
