#include "ui/viewmodel/TrayItemModel.h"

#include "SnapshotFixtures.h"

#include <gtest/gtest.h>

namespace framewell {
namespace {

using testing::finding;
using testing::mirrorIssue;
using testing::snapshot;
using testing::virtualIssue;

TEST(TrayItemModel, VisibilityRule) {
    struct Case {
        bool quiet;
        bool revealed;
        WatchSeverity overall;
        bool shown;
    };
    const Case cases[] = {
        {false, false, WatchSeverity::clear, true}, // the user wants it always
        {false, true, WatchSeverity::blocking, true},
        {true, true, WatchSeverity::clear, true},   // start-up reveal beats the wish
        {true, false, WatchSeverity::clear, false}, // the only hidden state
        {true, false, WatchSeverity::watch, true},  // something to see brings it back
        {true, false, WatchSeverity::blocking, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TrayItemModel::isShown(c.quiet, c.revealed, c.overall), c.shown)
            << "quiet=" << c.quiet << " revealed=" << c.revealed
            << " overall=" << static_cast<int>(c.overall);
    }
}

TEST(TrayItemModel, SymbolCountAndAccessibleNamePerVerdict) {
    auto clear = snapshot(WatchSeverity::clear);
    clear.standbyFindings = {finding("Zoom", 10, true, true, WatchSeverity::clear)};
    EXPECT_EQ(TrayItemModel::from(clear),
              (TrayItemModel{"play.tv", std::nullopt, "Framewell: No obvious Mac display issue found"}));

    auto watch = snapshot(WatchSeverity::watch);
    for (int pid = 1; pid <= 5; ++pid) {
        watch.activeFindings.push_back(finding("App" + std::to_string(pid), pid));
    }
    EXPECT_EQ(TrayItemModel::from(watch), (TrayItemModel{"eye.trianglebadge.exclamationmark", std::nullopt,
                                                         "Framewell: Check for screen sharing"}));

    auto blocking = snapshot(WatchSeverity::blocking);
    blocking.activeFindings = {finding("OBS Studio", 1), finding("Zoom", 2)};
    blocking.displayIssues = {virtualIssue()};
    blocking.standbyFindings = {finding("Loom", 3, true, true, WatchSeverity::clear)};
    EXPECT_EQ(TrayItemModel::from(blocking),
              (TrayItemModel{"play.slash.fill", "3", "Framewell: Virtual or wireless display detected"}));
}

// A scan that could not read the process table found nothing because it could not look: the tray says so,
// with the watch symbol, and is shown even to a user who hides it while all is clear.
TEST(TrayItemModel, AScanThatCouldNotLookIsNeverShownAsClear) {
    auto unread = snapshot(WatchSeverity::watch);
    unread.processTable = ProcessTableState::unreadable;
    EXPECT_EQ(TrayItemModel::from(unread),
              (TrayItemModel{"eye.trianglebadge.exclamationmark", std::nullopt,
                             "Framewell: Could not read the list of running apps"}));
    EXPECT_TRUE(TrayItemModel::isShown(true, false, unread.overall));

    // A display check that could not run: in the headline when nothing else was seen, else on a line of
    // its own under it, since the tooltip may be all the user reads.
    auto noList = snapshot(WatchSeverity::watch);
    noList.displayList = CheckState::unreadable;
    EXPECT_EQ(TrayItemModel::from(noList).accessibleName, "Framewell: Could not check for display mirroring");
    noList.activeFindings = {finding("Zoom", 4)};
    EXPECT_EQ(TrayItemModel::from(noList).accessibleName,
              "Framewell: Check for screen sharing\nMirroring could not be checked.");
    auto noProfiler = snapshot(WatchSeverity::blocking);
    noProfiler.systemProfiler = CheckState::unreadable;
    noProfiler.displayIssues = {mirrorIssue()};
    EXPECT_EQ(TrayItemModel::from(noProfiler).accessibleName,
              "Framewell: Display Mirroring is turned on\nVirtual displays could not be checked.");
}

TEST(TrayItemModel, BlockingCountIsAtLeastOne) {
    auto blocking = snapshot(WatchSeverity::blocking);
    EXPECT_EQ(TrayItemModel::from(blocking).count, "1");
    EXPECT_EQ(TrayItemModel::from(blocking).accessibleName, "Framewell: Check your display setup");
    blocking.displayIssues = {mirrorIssue()};
    EXPECT_EQ(TrayItemModel::from(blocking).count, "1");
    blocking.displayIssues.push_back(virtualIssue());
    for (int pid = 1; pid <= 10; ++pid) {
        blocking.activeFindings.push_back(finding("App" + std::to_string(pid), pid));
    }
    EXPECT_EQ(TrayItemModel::from(blocking).count, "12");
    EXPECT_EQ(TrayItemModel::from(blocking).accessibleName, "Framewell: Display Mirroring is turned on");
}

} // namespace
} // namespace framewell
