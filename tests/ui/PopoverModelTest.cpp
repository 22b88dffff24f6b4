#include "ui/viewmodel/PopoverModel.h"

#include "SnapshotFixtures.h"

#include <gtest/gtest.h>

namespace framewell {
namespace {

using testing::finding;
using testing::mirrorIssue;
using testing::snapshot;
using testing::virtualIssue;

std::vector<std::string> keys(const std::vector<ScrollEntry>& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries) {
        out.push_back(scrollEntryKey(e));
    }
    return out;
}

TEST(PopoverModel, HeaderAndStatusFollowTheVerdict) {
    struct Case {
        WatchSeverity overall;
        const char* symbol;
        SeverityTint tint;
    };
    const Case cases[] = {
        {WatchSeverity::clear, "checkmark.shield.fill", SeverityTint::green},
        {WatchSeverity::watch, "eye.circle.fill", SeverityTint::yellow},
        {WatchSeverity::blocking, "exclamationmark.triangle.fill", SeverityTint::orange},
    };
    for (const auto& c : cases) {
        auto s = snapshot(c.overall);
        EXPECT_EQ(PopoverModel::headerFor(s),
                  (HeaderModel{c.symbol, c.tint, "FRAMEWELL", "100% local", "Scan again now"}));
        auto status = PopoverModel::statusFor(s);
        EXPECT_EQ(status.tint, c.tint);
        EXPECT_EQ(status.headline, s.summaryHeadline());
        EXPECT_EQ(status.subtext, s.summarySubtext());
    }
}

TEST(PopoverModel, AScanThatCouldNotLookSaysSoInTheStatusCard) {
    auto s = snapshot(WatchSeverity::watch);
    s.processTable = ProcessTableState::unreadable;
    EXPECT_EQ(PopoverModel::headerFor(s).symbol, "eye.circle.fill");
    EXPECT_EQ(PopoverModel::headerFor(s).tint, SeverityTint::yellow);
    EXPECT_EQ(
        PopoverModel::statusFor(s),
        (StatusCardModel{.tint = SeverityTint::yellow,
                         .headline = "Could not read the list of running apps",
                         .subtext = "The process list (ps) could not be read, so apps and the screen-capture "
                                    "daemon were not checked. Framewell tries again every 5 seconds.",
                         .captureActivity = std::nullopt}));
}

TEST(PopoverModel, BeforeTheFirstScanNothingIsShownInTheAllClearGreen) {
    auto placeholder = DiagnosticSnapshot::placeholder(std::chrono::system_clock::time_point{});
    EXPECT_EQ(PopoverModel::headerFor(placeholder).tint, SeverityTint::neutral);
    EXPECT_EQ(PopoverModel::statusFor(placeholder).tint, SeverityTint::neutral);
    EXPECT_EQ(PopoverModel::statusFor(placeholder).headline, "Checking\u2026");
    // A scan that could not read the process table is at least watch: yellow, as any watch.
    auto unread = snapshot(WatchSeverity::watch);
    unread.processTable = ProcessTableState::unreadable;
    EXPECT_EQ(PopoverModel::statusFor(unread).tint, SeverityTint::yellow);
}

TEST(PopoverModel, CaptureActivityRowDependsOnDaemonFlagAlone) {
    struct Case {
        bool active;
        double cpu;
        std::optional<std::string> row;
    };
    const Case cases[] = {
        {false, 7.5, std::nullopt},
        {true, 0.0, "Screen capture service activity (0.0% CPU)"},
        {true, 41.26, "Screen capture service activity (41.3% CPU)"},
        {true, 0.35, "Screen capture service activity (0.3% CPU)"}, // 0.35 is just below in binary
    };
    for (const auto& c : cases) {
        auto s = snapshot(WatchSeverity::watch);
        s.replaydActive = c.active;
        s.replaydCPU = c.cpu;
        EXPECT_EQ(PopoverModel::statusFor(s).captureActivity, c.row) << c.cpu;
    }
}

// On a Linux desktop the row tells the running screen casts instead, and is absent while none runs.
TEST(PopoverModel, CaptureActivityRowOfALinuxDesktopTellsTheCasts) {
    auto s = snapshot(WatchSeverity::watch);
    s.platform = Platform::linuxDesktop;
    s.screenCasts = ScreenCastsReading{.problem = std::nullopt, .casts = {}};
    EXPECT_EQ(PopoverModel::statusFor(s).captureActivity, std::nullopt);
    s.screenCasts->casts = {
        {.appName = "OBS Studio", .pid = 8, .sourceName = "xdpw", .source = ScreenCastSource::screen}};
    EXPECT_EQ(PopoverModel::statusFor(s).captureActivity, "Casting a screen to OBS Studio");
}

TEST(PopoverModel, SectionsAppearOnlyWithTheirRecordsInFixedOrder) {
    PopoverViewState state;
    auto clear = snapshot(WatchSeverity::clear);
    EXPECT_EQ(keys(PopoverModel::entriesFor(clear, state)),
              (std::vector<std::string>{"tips", "recent-changes"}));

    auto displayOnly = snapshot(WatchSeverity::blocking);
    displayOnly.displayIssues = {mirrorIssue()};
    EXPECT_EQ(keys(PopoverModel::entriesFor(displayOnly, state)),
              (std::vector<std::string>{"section:DISPLAY & CABLE", "display:display-mirror", "tips",
                                        "recent-changes"}));

    auto full = snapshot(WatchSeverity::blocking);
    full.activeFindings = {finding("Zoom", 7), finding("OBS Studio", 8)};
    full.displayIssues = {mirrorIssue(), virtualIssue()};
    full.standbyFindings = {finding("Loom", 9, true, true, WatchSeverity::clear)};
    EXPECT_EQ(keys(PopoverModel::entriesFor(full, state)),
              (std::vector<std::string>{"section:APPS TO CHECK", "finding:Zoom-7", "finding:OBS Studio-8",
                                        "section:DISPLAY & CABLE", "display:display-mirror",
                                        "display:display-virtual", "standby", "tips", "recent-changes"}));
}

// Closed until the user opens it, and kept so; its rows are taken only while it is open.
TEST(PopoverModel, RecentChangesGroupIsClosedByDefaultAndFilledOnlyOpen) {
    const std::vector<RecentChangeRow> rows = {{.time = "20:14", .text = "Zoom started"}};
    PopoverViewState state;
    auto entries = PopoverModel::entriesFor(snapshot(WatchSeverity::clear), state, rows);
    const std::string label = "Recent changes";
    const std::string nothingYet = "Nothing has changed since Framewell started.";
    EXPECT_EQ(
        std::get<RecentChangesGroupModel>(entries.back()),
        (RecentChangesGroupModel{.expanded = false, .rows = {}, .label = label, .nothingYet = nothingYet}));
    state.showRecentChanges = true;
    state.appeared();
    entries = PopoverModel::entriesFor(snapshot(WatchSeverity::clear), state, rows);
    EXPECT_EQ(
        std::get<RecentChangesGroupModel>(entries.back()),
        (RecentChangesGroupModel{.expanded = true, .rows = rows, .label = label, .nothingYet = nothingYet}));
}

TEST(PopoverModel, StandbyAndTipsGroupsFollowTheViewState) {
    auto s = snapshot(WatchSeverity::clear);
    s.standbyFindings = {finding("Zoom", 7, false, false, WatchSeverity::clear)};
    PopoverViewState state;
    auto entries = PopoverModel::entriesFor(s, state);
    ASSERT_EQ(entries.size(), 3u);
    auto standby = std::get<StandbyGroupModel>(entries[0]);
    EXPECT_EQ(standby.label, "Other open helpers (1)");
    EXPECT_FALSE(standby.expanded);
    EXPECT_EQ(standby.rows,
              (std::vector<StandbyRowModel>{{"Zoom-7", "Zoom", false, "Capture status unknown", "Quit"}}));
    EXPECT_FALSE(std::get<TipsGroupModel>(entries[1]).expanded);

    state.showStandby = true;
    state.appeared();
    entries = PopoverModel::entriesFor(s, state);
    EXPECT_TRUE(std::get<StandbyGroupModel>(entries[0]).expanded);
    EXPECT_TRUE(std::get<TipsGroupModel>(entries[1]).expanded);

    // The user closes the tips; the next appearance opens them again.
    state.showBrowserTips = false;
    state.appeared();
    EXPECT_TRUE(state.showBrowserTips);
}

TEST(PopoverModel, FindingCardButtonsAndColours) {
    struct Case {
        bool canQuit;
        bool withApp;
        WatchSeverity severity;
        std::optional<std::string> quitLabel;
        bool finder;
        bool urgent;
    };
    const Case cases[] = {
        {false, false, WatchSeverity::watch, std::nullopt, false, false}, // Mute alone
        {true, true, WatchSeverity::watch, "Quit Zoom", true, false},
        {false, true, WatchSeverity::watch, std::nullopt, true, false},
        {true, false, WatchSeverity::blocking, "Quit Zoom", false, true},
    };
    QuitArming arming;
    for (const auto& c : cases) {
        auto card = FindingCardModel::from(finding("Zoom", 5, c.canQuit, c.withApp, c.severity), arming,
                                           InterfaceWords::of(Platform::mac));
        EXPECT_EQ(card.quitLabel, c.quitLabel);
        EXPECT_EQ(card.showsFinder, c.finder);
        EXPECT_EQ(card.urgent, c.urgent);
        EXPECT_EQ(card.fixLine, "Fix: Quit Zoom.");
        EXPECT_EQ(card.headline, "Check sharing status");
        EXPECT_EQ(card.finderTitle, "Finder");
        EXPECT_EQ(card.muteTitle, "Mute");
        EXPECT_EQ(card.muteTooltip, "Ignore this app in future alerts");
    }
}

TEST(PopoverModel, TwoStepQuitArmsTheLastPressedCard) {
    auto a = finding("Zoom", 5);
    auto b = finding("Discord", 6);
    PopoverViewState state;
    auto label = [&](const CulpritFinding& f) {
        return *FindingCardModel::from(f, state.quitting, InterfaceWords::of(Platform::mac)).quitLabel;
    };

    struct Step {
        const CulpritFinding* pressed;
        bool force;
        const char* labelA;
        const char* labelB;
    };
    const Step steps[] = {
        {&a, false, "Force Quit Zoom", "Quit Discord"},
        {&a, true, "Force Quit Zoom", "Quit Discord"},
        {&b, false, "Quit Zoom", "Force Quit Discord"},
        {&a, false, "Force Quit Zoom", "Quit Discord"},
    };
    for (const auto& step : steps) {
        EXPECT_EQ(state.quitting.press(*step.pressed), step.force) << step.pressed->name;
        EXPECT_EQ(label(a), step.labelA);
        EXPECT_EQ(label(b), step.labelB);
    }

    // Nothing clears the pid: a later finding of the same process starts armed.
    auto again = finding("Zoom renamed", 5);
    EXPECT_EQ(label(again), "Force Quit Zoom renamed");

    // Two absent pids compare equal.
    QuitArming fresh;
    EXPECT_TRUE(fresh.isArmed(finding("Ghost", std::nullopt)));
}

TEST(PopoverModel, FooterTitles) {
    const FooterModel plain = FooterModel::from(true, false, 0, false, InterfaceWords::of(Platform::mac));
    EXPECT_EQ(plain.quietWhenClear, true);
    EXPECT_EQ(plain.launchAtLogin, false);
    EXPECT_EQ(plain.unmuteTitle, std::nullopt);
    EXPECT_EQ(plain.copyTitle, "Copy report");
    EXPECT_EQ(plain.quietLabel, "Hide menu bar icon when clear (saves bar space)");
    EXPECT_EQ(plain.launchLabel, "Launch at login");
    EXPECT_EQ(plain.quitTitle, "Quit");
    const FooterModel muted = FooterModel::from(false, true, 3, true, InterfaceWords::of(Platform::mac));
    EXPECT_EQ(muted.unmuteTitle, "Unmute (3)");
    EXPECT_EQ(muted.copyTitle, "Copied!");
    EXPECT_EQ(FooterModel::from(false, false, 1234, false, InterfaceWords::of(Platform::mac)).unmuteTitle,
              "Unmute (1234)");
}

TEST(PopoverModel, TipsAreTheFixedTexts) {
    const auto tips = troubleshootingTips(InterfaceWords::of(Platform::mac));
    ASSERT_EQ(tips.size(), 3u);
    EXPECT_EQ(tips[0].title, "1. Check the menu bar for screen sharing");
    EXPECT_EQ(tips[1].title, "2. Fix Paramount+ in Sorrel");
    EXPECT_EQ(tips[1].body,
              "For error 3304, choose View \xE2\x86\x92 Open Page in WebKit in Sorrel. If you hear "
              "sound over a black picture, refresh the tab with \xE2\x8C\x98R.");
    EXPECT_EQ(tips[2].title, "3. Test the MacBook screen alone");
    EXPECT_EQ(std::string(InterfaceWords::of(Platform::mac).tipsLabel), "Still seeing a black video?");
}

} // namespace
} // namespace framewell
