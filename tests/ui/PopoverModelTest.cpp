/*
 * These tests check how a scan's snapshot and the user's view state become the plain values the
 * popover shows: header, status card, scroll entries, finding cards, footer and tips. No widget is
 * created; a test builds a snapshot from the fixtures, changes the fields it is about and compares
 * the returned models by value. Several tests pick entries by index, which rests on the section
 * order that one of them pins. QuitProgress is the part with a memory: a press, the number of the
 * awaited request and the scans that follow must be fed to it in sequence.
 */
#include "ui/viewmodel/PopoverModel.h"

#include "SnapshotFixtures.h"

#include <gtest/gtest.h>

namespace framewell {
namespace {

using testing::finding;
using testing::mirrorIssue;
using testing::snapshot;
using testing::virtualIssue;

// Reduces entries to their keys, so a test can check which entries are there and in what order
// without spelling out their contents.
std::vector<std::string> keys(const std::vector<ScrollEntry>& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries) {
        out.push_back(scrollEntryKey(e));
    }
    return out;
}

// Symbol and tint vary with the verdict, while the other header texts stay the same for all three.
// The expected headline and subtext are asked of the snapshot itself, so this test pins that they
// are passed on, not how they are worded.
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
    // The overall verdict stays at watch, so header symbol and tint are those of an ordinary
    // watch; the unreadable process table changes only the texts of the status card.
    s.processTable = ProcessTableState::unreadable;
    EXPECT_EQ(PopoverModel::headerFor(s).symbol, "eye.circle.fill");
    EXPECT_EQ(PopoverModel::headerFor(s).tint, SeverityTint::yellow);
    EXPECT_EQ(
        PopoverModel::statusFor(s),
        (StatusCardModel{.tint = SeverityTint::yellow,
                         .headline = "Could not read the list of running apps",
                         .subtext = "The process list (ps) could not be read, so apps and the screen-capture "
                                    "daemon were not checked. Framewell tries again every 5 seconds.",
                         .captureActivity = std::nullopt,
                         .notes = {}}));
}

TEST(PopoverModel, BeforeTheFirstScanNothingIsShownInTheAllClearGreen) {
    // A placeholder holds no scan result yet. Its tint must differ from the green of a clear
    // verdict, or the popover would report an all-clear before anything was checked.
    auto placeholder = DiagnosticSnapshot::placeholder(std::chrono::system_clock::time_point{});
    EXPECT_EQ(PopoverModel::headerFor(placeholder).tint, SeverityTint::neutral);
    EXPECT_EQ(PopoverModel::statusFor(placeholder).tint, SeverityTint::neutral);
    EXPECT_EQ(PopoverModel::statusFor(placeholder).headline, "Checking\u2026");
    // A scan that could not read the process table is at least watch: yellow, as any watch.
    auto unread = snapshot(WatchSeverity::watch);
    // The same unreadable state as above must not fall back to the neutral tint of the
    // placeholder: a scan did take place, even if it failed in part.
    unread.processTable = ProcessTableState::unreadable;
    EXPECT_EQ(PopoverModel::statusFor(unread).tint, SeverityTint::yellow);
}

TEST(PopoverModel, CaptureActivityRowDependsOnDaemonFlagAlone) {
    struct Case {
        bool active;
        double cpu;
        // nullopt means that the row is absent, which is different from a row that reports 0.0%.
        std::optional<std::string> row;
    };
    const Case cases[] = {
        {false, 7.5, std::nullopt},
        {true, 0.0, "Screen capture service activity (0.0% CPU)"},
        {true, 41.26, "Screen capture service activity (41.3% CPU)"},
        {true, 0.35, "Screen capture service activity (0.3% CPU)"}, // 0.35 is just below in binary
    };
    for (const auto& c : cases) {
        // The verdict is the same in each case, so only the flag and the load can make a
        // difference. A load of 7.5 with the flag off gives no row, while 0.0 with the flag on
        // gives one. The number is rounded to one decimal: 41.26 becomes 41.3.
        auto s = snapshot(WatchSeverity::watch);
        s.captureDaemonBusy = c.active;
        s.captureDaemonCpu = c.cpu;
        EXPECT_EQ(PopoverModel::statusFor(s).captureActivity, c.row) << c.cpu;
    }
}

// On a Linux desktop the row tells the running screen casts instead, and is absent while none runs.
TEST(PopoverModel, CaptureActivityRowOfALinuxDesktopTellsTheCasts) {
    auto s = snapshot(WatchSeverity::watch);
    s.platform = Platform::linuxDesktop;
    // The reading is present but lists no casts: the desktop was asked and nothing is running, so
    // there is no row.
    s.screenCasts = ScreenCastsReading{.problem = std::nullopt, .casts = {}};
    EXPECT_EQ(PopoverModel::statusFor(s).captureActivity, std::nullopt);
    s.screenCasts->casts = {
        {.appName = "OBS Studio", .pid = 8, .sourceName = "xdpw", .source = ScreenCastSource::screen}};
    // The row is put together from the kind of source and the app's name; the source's own name,
    // "xdpw", and the process id do not appear in it.
    EXPECT_EQ(PopoverModel::statusFor(s).captureActivity, "Casting a screen to OBS Studio");
}

// What the report calls "Not checked" the status card says in a quiet line of its own: a cast service
// that is not there, or did not answer. Under it, in the blocking state, what the icon's count counts.
TEST(PopoverModel, StatusNotesTellTheCastServiceThatCouldNotBeAskedAndTheCount) {
    auto s = snapshot(WatchSeverity::clear);
    s.platform = Platform::linuxDesktop;
    s.screenCasts = ScreenCastsReading{.problem = std::nullopt, .casts = {}};
    // With no problem and a clear verdict there is nothing to note, so the list is empty and does
    // not hold a blank line.
    EXPECT_EQ(PopoverModel::statusFor(s).notes, std::vector<std::string>{});
    const std::pair<ScreenCastsProblem, const char*> problems[] = {
        {ScreenCastsProblem::noLibrary, "Screen casts not checked: PipeWire is not installed."},
        {ScreenCastsProblem::unreachable, "Screen casts not checked: PipeWire could not be reached."},
        {ScreenCastsProblem::noAnswer, "Screen casts not checked: PipeWire did not answer."},
    };
    for (const auto& [problem, note] : problems) {
        // The same snapshot is reused, so each pass replaces the problem of the one before and
        // exactly one note is expected.
        s.screenCasts->problem = problem;
        EXPECT_EQ(PopoverModel::statusFor(s).notes, std::vector<std::string>{note});
    }
    // The problem left by the loop's last pass, noAnswer, is still set, which is why its note is
    // expected again below.
    s.overall = WatchSeverity::blocking;
    s.displayIssues = {mirrorIssue()};
    s.activeFindings = {finding("Zoom", 4)};
    // The count is the sum of both lists, 1 display issue + 1 active finding = 2, and its line
    // comes ahead of the note on casts.
    EXPECT_EQ(PopoverModel::statusFor(s).notes,
              (std::vector<std::string>{"2 on the icon: 1 display problem and 1 app to check",
                                        "Screen casts not checked: PipeWire did not answer."}));
}

TEST(PopoverModel, SectionsAppearOnlyWithTheirRecordsInFixedOrder) {
    // A default state, with nothing opened by the user. It is shared by the three snapshots below,
    // so the differences in the lists come from the snapshots alone.
    PopoverViewState state;
    auto clear = snapshot(WatchSeverity::clear);
    // Tips and recent changes do not depend on findings: they are there even when the scan found
    // nothing.
    EXPECT_EQ(keys(PopoverModel::entriesFor(clear, state)),
              (std::vector<std::string>{"tips", "recent-changes"}));

    // A section title comes only with records of its own, so display issues alone must not bring
    // the title for apps.
    auto displayOnly = snapshot(WatchSeverity::blocking);
    displayOnly.displayIssues = {mirrorIssue()};
    EXPECT_EQ(keys(PopoverModel::entriesFor(displayOnly, state)),
              (std::vector<std::string>{"section:DISPLAY & CABLE", "display:display-mirror", "tips",
                                        "recent-changes"}));

    // Findings and display issues get one entry each, in the order of their lists, with a finding
    // keyed by name and process id, as in "Zoom-7". The helpers share the single entry "standby"
    // however many there are.
    auto full = snapshot(WatchSeverity::blocking);
    full.activeFindings = {finding("Zoom", 7), finding("OBS Studio", 8)};
    full.displayIssues = {mirrorIssue(), virtualIssue()};
    // After name and process id, the arguments of finding() say whether the app can be quit,
    // whether it comes with an app to reveal, and its severity.
    full.standbyFindings = {finding("Loom", 9, true, true, WatchSeverity::clear)};
    EXPECT_EQ(keys(PopoverModel::entriesFor(full, state)),
              (std::vector<std::string>{"section:APPS TO CHECK", "finding:Zoom-7", "finding:OBS Studio-8",
                                        "section:DISPLAY & CABLE", "display:display-mirror",
                                        "display:display-virtual", "standby", "tips", "recent-changes"}));
}

// The blocking headline is the first display issue's title: that card does not say it again.
TEST(PopoverModel, TheDisplayCardWhoseTitleIsTheHeadlineShowsItsDetailAlone) {
    auto s = snapshot(WatchSeverity::blocking);
    s.displayIssues = {mirrorIssue(), virtualIssue()};
    // Checks the premise: the rule under test matters only if the headline really is the first
    // issue's title.
    ASSERT_EQ(PopoverModel::statusFor(s).headline, "Display Mirroring is turned on");
    auto entries = PopoverModel::entriesFor(s, PopoverViewState{});
    // Index 0 is the section title, so the cards for the two issues are at 1 and 2.
    auto mirror = std::get<DisplayIssueCardModel>(entries[1]);
    EXPECT_FALSE(mirror.showsTitle);
    EXPECT_EQ(mirror.title, "Display Mirroring is turned on") << "kept for assistive technology";
    EXPECT_TRUE(std::get<DisplayIssueCardModel>(entries[2]).showsTitle);

    // With the order swapped, the headline comes from the virtual display instead. The title must
    // now be left out of that card and return to the mirroring one, so the rule follows position
    // and not the kind of issue.
    s.displayIssues = {virtualIssue(), mirrorIssue()};
    entries = PopoverModel::entriesFor(s, PopoverViewState{});
    EXPECT_FALSE(std::get<DisplayIssueCardModel>(entries[1]).showsTitle);
    EXPECT_TRUE(std::get<DisplayIssueCardModel>(entries[2]).showsTitle);
}

// Every muted name, in the order given, in a group after the helpers and closed until opened; no group
// while nothing is muted.
TEST(PopoverModel, MutedAppsAreListedAfterTheHelpers) {
    auto s = snapshot(WatchSeverity::clear);
    s.standbyFindings = {finding("Zoom", 7, false, false, WatchSeverity::clear)};
    PopoverViewState state;
    // The third argument holds the rows of recent changes and the fourth the muted names. With no
    // names the group is missing altogether, not shown as empty.
    EXPECT_EQ(keys(PopoverModel::entriesFor(s, state, {}, {})),
              (std::vector<std::string>{"standby", "tips", "recent-changes"}));
    auto entries = PopoverModel::entriesFor(s, state, {}, {"Loom", "OBS Studio"});
    // An ASSERT because the next check reads entries[1] as the muted group, and std::get throws if
    // another kind of entry is there.
    ASSERT_EQ(keys(entries), (std::vector<std::string>{"standby", "muted", "tips", "recent-changes"}));
    EXPECT_EQ(std::get<MutedGroupModel>(entries[1]),
              (MutedGroupModel{.label = "Muted apps (2)",
                               .expanded = false,
                               .rows = {{"Loom", "Unmute Loom"}, {"OBS Studio", "Unmute OBS Studio"}},
                               .unmuteTitle = "Unmute"}));
    // The default state keeps the group closed; this flag alone opens it, without a call to
    // appeared().
    state.showMuted = true;
    EXPECT_TRUE(std::get<MutedGroupModel>(PopoverModel::entriesFor(s, state, {}, {"Loom"})[1]).expanded);
}

// Closed until the user opens it, and kept so; its rows are taken only while it is open.
TEST(PopoverModel, RecentChangesGroupIsClosedByDefaultAndFilledOnlyOpen) {
    const std::vector<RecentChangeRow> rows = {{.time = "20:14", .text = "Zoom started"}};
    PopoverViewState state;
    // A row is handed over although the group is closed. It must not turn up in the model, where
    // `rows` stays empty until the group is open.
    auto entries = PopoverModel::entriesFor(snapshot(WatchSeverity::clear), state, rows);
    const std::string label = "Recent changes";
    const std::string nothingYet = "Nothing has changed since Framewell started.";
    EXPECT_EQ(
        std::get<RecentChangesGroupModel>(entries.back()),
        (RecentChangesGroupModel{.expanded = false, .rows = {}, .label = label, .nothingYet = nothingYet}));
    state.showRecentChanges = true;
    // Called after the flag is set, to show that a new appearance of the popover leaves an opened
    // group open.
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
    // The three are the helpers, the tips and the recent changes; the indexes used below depend on
    // that order.
    ASSERT_EQ(entries.size(), 3u);
    auto standby = std::get<StandbyGroupModel>(entries[0]);
    EXPECT_EQ(standby.label, "Other open helpers (1)");
    EXPECT_FALSE(standby.expanded);
    EXPECT_EQ(standby.rows,
              (std::vector<StandbyRowModel>{{"Zoom-7", "Zoom", false, "Capture status unknown", "Quit",
                                             FindingCardModel::QuitButton::quit, "Quit Zoom"}}));
    // Tips are closed in a fresh state and open only through appeared(), which has not been called
    // yet.
    EXPECT_FALSE(std::get<TipsGroupModel>(entries[1]).expanded);

    state.showStandby = true;
    // Opens the tips by itself and leaves the helpers as the user set them, so both groups are
    // expanded in the next entries.
    state.appeared();
    entries = PopoverModel::entriesFor(s, state);
    EXPECT_TRUE(std::get<StandbyGroupModel>(entries[0]).expanded);
    EXPECT_TRUE(std::get<TipsGroupModel>(entries[1]).expanded);

    // The user closes the tips; the next appearance opens them again.
    state.showBrowserTips = false;
    // Overrides the user's closing of the tips. This differs from the other groups here, whose
    // state survives an appearance.
    state.appeared();
    EXPECT_TRUE(state.showBrowserTips);
}

TEST(PopoverModel, FindingCardButtonsAndColours) {
    struct Case {
        bool canQuit;
        bool withApp;
        WatchSeverity severity;
        std::optional<std::string> quitLabel;
        bool reveal;
        bool urgent;
    };
    // Each output hangs on one input: the quit label on `canQuit`, the reveal button on `withApp`
    // and the urgent look on a blocking severity. The cases mix them so that a swapped input would
    // show.
    const Case cases[] = {
        {false, false, WatchSeverity::watch, std::nullopt, false, false}, // Mute alone
        {true, true, WatchSeverity::watch, "Quit Zoom", true, false},
        {false, true, WatchSeverity::watch, std::nullopt, true, false},
        {true, false, WatchSeverity::blocking, "Quit Zoom", false, true},
    };
    // Left empty, since no quit has been pressed, so a card that can quit shows the first step,
    // "Quit Zoom".
    QuitProgress quits;
    for (const auto& c : cases) {
        auto card = FindingCardModel::from(finding("Zoom", 5, c.canQuit, c.withApp, c.severity), quits,
                                           InterfaceWords::of(Platform::mac));
        EXPECT_EQ(card.quitLabel, c.quitLabel);
        EXPECT_EQ(card.showsReveal, c.reveal);
        EXPECT_EQ(card.urgent, c.urgent);
        // From here on the texts are the same for all the cases. The fix line names quitting even
        // for a finding that has no quit button.
        EXPECT_EQ(card.fixLine, "Fix: Quit Zoom.");
        EXPECT_EQ(card.headline, "Check sharing status");
        EXPECT_EQ(card.revealTitle, "Finder");
        EXPECT_EQ(card.muteTitle, "Mute");
        EXPECT_EQ(card.muteTooltip, "Ignore this app in future alerts");
    }
}

// A quit shows as under way until a scan that read the machine after the engine's post-quit request
// tells: the app went (the card goes, and a card of that id would start over), or it stayed, and then
// the forced quit is offered, which waits for its own scan. Each card has its own.
TEST(PopoverModel, AQuitIsUnderWayUntilTheScanAfterItThenTheForcedQuitIsOfferedToAnAppThatStayed) {
    auto zoom = finding("Zoom", 5);
    auto discord = finding("Discord", 6);
    QuitProgress quits;
    using Button = FindingCardModel::QuitButton;
    // Reads the button state and its label together, through the model and not from QuitProgress
    // directly. The label is dereferenced unchecked, so it may be used only with findings that can
    // be quit.
    auto shows = [&](const CulpritFinding& f) {
        FindingCardModel card = FindingCardModel::from(f, quits, InterfaceWords::of(Platform::mac));
        return std::pair(card.quitButton, *card.quitLabel);
    };
    // Builds the result of one scan from the apps still running, with the process table readable
    // unless a test says otherwise.
    auto scanWith = [](std::vector<CulpritFinding> running,
                       ProcessTableState table = ProcessTableState::read) {
        auto s = snapshot(WatchSeverity::watch);
        s.activeFindings = std::move(running);
        s.processTable = table;
        return s;
    };

    EXPECT_EQ(shows(zoom), std::pair(Button::quit, std::string("Quit Zoom")));
    // The answer has three values: false asks for an ordinary quit, true for a forced one, and
    // nullopt means that nothing is to be sent.
    EXPECT_EQ(quits.press(zoom), false);
    EXPECT_EQ(shows(zoom), std::pair(Button::underWay, std::string("Quitting Zoom\u2026")));
    EXPECT_EQ(quits.press(zoom), std::nullopt) << "nothing more is sent while it is under way";
    EXPECT_EQ(quits.press(discord), false) << "another card quits on its own";

    // The second argument numbers the request the scan belongs to. No number has been set for Zoom
    // yet, so even a scan that still lists it must not move it on to the forced quit.
    quits.follow(scanWith({zoom, discord}), 6); // a scan that was under way before the quit's request
    EXPECT_EQ(shows(zoom).first, Button::underWay) << "nothing is known before the request is made";
    // From now on only a scan numbered 7 or higher can decide about Zoom, so the one numbered 6
    // below is passed over.
    quits.awaitScan(zoom.id, 7);
    quits.follow(scanWith({zoom, discord}), 6);
    EXPECT_EQ(shows(zoom).first, Button::underWay) << "an earlier request's scan tells nothing";
    // The number is high enough, but an empty list from an unreadable table does not show that the
    // app is gone. Taking it at its word would reset the card while the app may still be running.
    quits.follow(scanWith({}, ProcessTableState::unreadable), 7);
    EXPECT_EQ(shows(zoom).first, Button::underWay) << "nor a scan that could not read the processes";
    // Number 8 is past the awaited 7 and the table was read. Zoom is still listed, so it stayed,
    // and the forced quit is offered.
    quits.follow(scanWith({zoom, discord}), 8);
    EXPECT_EQ(shows(zoom), std::pair(Button::forceQuit, std::string("Force Quit Zoom")));
    // The same scan lists Discord, but no awaitScan() was made for it, so its quit stays under
    // way: each id is followed on its own.
    EXPECT_EQ(shows(discord).first, Button::underWay);

    EXPECT_EQ(quits.press(zoom), true);
    EXPECT_EQ(shows(zoom).first, Button::underWay);
    // The forced quit waits for its own number, 9, so the earlier scans cannot settle it. A scan
    // with exactly that number is enough, as the next line shows.
    quits.awaitScan(zoom.id, 9);
    quits.follow(scanWith({discord}), 9);
    EXPECT_EQ(quits.stepFor(zoom), std::nullopt) << "gone";
    // With the record gone, the same id begins again at the ordinary quit and does not remember
    // that a forced one was used.
    EXPECT_EQ(shows(zoom), std::pair(Button::quit, std::string("Quit Zoom")));
    // The process id is part of the finding's id, so a restarted Zoom with id 7 takes over nothing
    // from the one with id 5.
    EXPECT_EQ(shows(finding("Zoom", 7)).first, Button::quit) << "another process of the app";
}

TEST(PopoverModel, FooterTitles) {
    // The arguments are, in order, hiding the icon when clear, launching at login, the number of
    // muted apps, whether the report was just copied, and the words for the platform.
    const FooterModel plain = FooterModel::from(true, false, 0, false, InterfaceWords::of(Platform::mac));
    EXPECT_EQ(plain.quietWhenClear, true);
    EXPECT_EQ(plain.launchAtLogin, false);
    // A count of 0 gives no title at all rather than "Unmute (0)".
    EXPECT_EQ(plain.unmuteTitle, std::nullopt);
    EXPECT_EQ(plain.copyTitle, "Copy report");
    EXPECT_EQ(plain.quietLabel, "Hide menu bar icon when clear (saves bar space)");
    EXPECT_EQ(plain.launchLabel, "Launch at login");
    EXPECT_EQ(plain.quitTitle, "Quit");
    const FooterModel muted = FooterModel::from(false, true, 3, true, InterfaceWords::of(Platform::mac));
    EXPECT_EQ(muted.unmuteTitle, "Unmute (3)");
    EXPECT_EQ(muted.copyTitle, "Copied!");
    // The number is written without a thousands separator: 1234, not 1,234.
    EXPECT_EQ(FooterModel::from(false, false, 1234, false, InterfaceWords::of(Platform::mac)).unmuteTitle,
              "Unmute (1234)");
}

TEST(PopoverModel, TipsAreTheFixedTexts) {
    const auto tips = troubleshootingTips(InterfaceWords::of(Platform::mac));
    // An ASSERT, since the checks below index up to tips[2] and would read past the end of a
    // shorter list.
    ASSERT_EQ(tips.size(), 3u);
    EXPECT_EQ(tips[0].title, "1. Check the menu bar for screen sharing");
    EXPECT_EQ(tips[1].title, "2. Fix Paramount+ in Sorrel");
    // The hex escapes spell out UTF-8 bytes. Such an escape takes in every hex digit that follows,
    // so it matters that a space and an R come next: a letter from A to F would become part of the
    // escape.
    EXPECT_EQ(tips[1].body,
              "For error 3304, choose View \xE2\x86\x92 Open Page in WebKit in Sorrel. If you hear "
              "sound over a black picture, refresh the tab with \xE2\x8C\x98R.");
    EXPECT_EQ(tips[2].title, "3. Test the MacBook screen alone");
    EXPECT_EQ(std::string(InterfaceWords::of(Platform::mac).tipsLabel), "Still seeing a black video?");
}

} // namespace
} // namespace framewell
