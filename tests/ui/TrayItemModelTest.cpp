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
              (TrayItemModel{"play.tv", std::nullopt, "Framewell: No obvious Mac display issue found",
                             "Framewell: No obvious Mac display issue found"}));

    auto watch = snapshot(WatchSeverity::watch);
    for (int pid = 1; pid <= 5; ++pid) {
        watch.activeFindings.push_back(finding("App" + std::to_string(pid), pid));
    }
    EXPECT_EQ(TrayItemModel::from(watch),
              (TrayItemModel{"eye.trianglebadge.exclamationmark", std::nullopt,
                             "Framewell: Check for screen sharing", "Framewell: Check for screen sharing"}));

    auto blocking = snapshot(WatchSeverity::blocking);
    blocking.activeFindings = {finding("OBS Studio", 1), finding("Zoom", 2)};
    blocking.displayIssues = {virtualIssue()};
    blocking.standbyFindings = {finding("Loom", 3, true, true, WatchSeverity::clear)};
    EXPECT_EQ(TrayItemModel::from(blocking),
              (TrayItemModel{"play.slash.fill", "3", "Framewell: Virtual or wireless display detected",
                             "Framewell: Virtual or wireless display detected\n"
                             "3 on the icon: 1 display problem and 2 apps to check"}));
}

// The count on the icon is explained where it is not plain from the headline; the name assistive
// technology reads stays "Framewell: " and the headline, the design's label, whatever the tooltip adds.
TEST(TrayItemModel, TheTooltipSaysWhatTheCountCounts) {
    struct Case {
        int issues;
        int apps;
        std::optional<std::string> meaning;
    };
    const Case cases[] = {
        {1, 0, std::nullopt}, // the headline names the one problem counted
        {0, 0, std::nullopt}, // nothing counted, though the icon shows 1
        {1, 13, "14 on the icon: 1 display problem and 13 apps to check"},
        {2, 0, "2 on the icon: 2 display problems"},
        {2, 1, "3 on the icon: 2 display problems and 1 app to check"},
        {0, 1, "1 on the icon: 1 app to check"}, // the headline names no problem of its own
    };
    for (const Case& c : cases) {
        auto blocking = snapshot(WatchSeverity::blocking);
        const DisplayIssue issues[] = {mirrorIssue(), virtualIssue()};
        blocking.displayIssues.assign(issues, issues + c.issues);
        for (int pid = 1; pid <= c.apps; ++pid) {
            blocking.activeFindings.push_back(finding("App" + std::to_string(pid), pid));
        }
        SCOPED_TRACE(std::to_string(c.issues) + " issues, " + std::to_string(c.apps) + " apps");
        const TrayItemModel model = TrayItemModel::from(blocking);
        EXPECT_EQ(model.accessibleName, "Framewell: " + blocking.summaryHeadline());
        EXPECT_EQ(model.toolTip, c.meaning ? model.accessibleName + "\n" + *c.meaning : model.accessibleName);
    }
    auto watch = snapshot(WatchSeverity::watch);
    watch.activeFindings = {finding("Zoom", 1), finding("Loom", 2)};
    EXPECT_EQ(TrayItemModel::from(watch).toolTip, "Framewell: Check for screen sharing")
        << "no count, nothing to explain";
}

// A scan that could not read the process table found nothing because it could not look: the tray says so,
// with the watch symbol, and is shown even to a user who hides it while all is clear.
TEST(TrayItemModel, AScanThatCouldNotLookIsNeverShownAsClear) {
    auto unread = snapshot(WatchSeverity::watch);
    unread.processTable = ProcessTableState::unreadable;
    EXPECT_EQ(TrayItemModel::from(unread),
              (TrayItemModel{"eye.trianglebadge.exclamationmark", std::nullopt,
                             "Framewell: Could not read the list of running apps",
                             "Framewell: Could not read the list of running apps"}));
    EXPECT_TRUE(TrayItemModel::isShown(true, false, unread.overall));

    // A display check that could not run: in the headline when nothing else was seen, else on a line of
    // its own under it, since the tooltip may be all the user reads.
    auto noList = snapshot(WatchSeverity::watch);
    noList.displayList = CheckState::unreadable;
    EXPECT_EQ(TrayItemModel::from(noList).toolTip, "Framewell: Could not check for display mirroring");
    noList.activeFindings = {finding("Zoom", 4)};
    EXPECT_EQ(TrayItemModel::from(noList).toolTip,
              "Framewell: Check for screen sharing\nMirroring could not be checked.");
    EXPECT_EQ(TrayItemModel::from(noList).accessibleName, "Framewell: Check for screen sharing");
    auto noProfiler = snapshot(WatchSeverity::blocking);
    noProfiler.systemProfiler = CheckState::unreadable;
    noProfiler.displayIssues = {mirrorIssue()};
    EXPECT_EQ(TrayItemModel::from(noProfiler).toolTip,
              "Framewell: Display Mirroring is turned on\nVirtual displays could not be checked.");

    // A cast service that did not answer raised the verdict: the tooltip says why. One that is not there
    // raised nothing, and the tooltip does not repeat it at every look (the panel tells it).
    auto casts = snapshot(WatchSeverity::watch);
    casts.platform = Platform::linuxDesktop;
    casts.screenCasts = ScreenCastsReading{.problem = ScreenCastsProblem::noAnswer, .casts = {}};
    EXPECT_EQ(TrayItemModel::from(casts).toolTip,
              "Framewell: Check for screen sharing\nScreen casts not checked: PipeWire did not answer.");
    casts.overall = WatchSeverity::clear;
    casts.screenCasts->problem = ScreenCastsProblem::unreachable;
    EXPECT_EQ(TrayItemModel::from(casts).toolTip, "Framewell: No obvious display issue found");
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
