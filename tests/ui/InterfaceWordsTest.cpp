/*
 * Checks the interface's fixed texts for both platforms at three depths: the raw InterfaceWords
 * table, the popover and tray models built from snapshots, and the tray menu entries. Mac texts
 * are compared word for word, while Linux texts are mostly searched for words that belong to a
 * Mac. shownTexts flattens a PopoverModel into a list of strings, and expectNoMacWord searches
 * each one. The tests share no mutable state and build their own models, so they can run in any
 * order.
 */
#include "engine/DisplayChecks.h"
#include "SnapshotFixtures.h"
#include "ui/viewmodel/PopoverModel.h"
#include "ui/viewmodel/TrayItemModel.h"
#include "ui/viewmodel/TrayMenuModel.h"

#include <gtest/gtest.h>

namespace framewell {
namespace {

// Matched as case-sensitive substrings: "Mac" also hits "MacBook" but not "macOS", whose m is
// small, so that needs an entry of its own. The escape is the Command key sign.
const std::vector<std::string_view> macWords = {"macOS",   "Mac",    "Finder", "\u2318", "menu bar",
                                                "MacBook", "Safari", "Sorrel", "replayd"};

// An empty text passes, so absent optional texts can be handed in as "". The expectation does not
// stop the loop, so one text can report several words.
void expectNoMacWord(std::string_view text) {
    for (std::string_view mac : macWords) {
        EXPECT_EQ(text.find(mac), std::string_view::npos) << '"' << text << "\" says " << mac;
    }
}

// The design's fixed texts of the interface, as a Mac (real or simulated) must show them.
TEST(InterfaceWords, TheMacHasTheDesignsTexts) {
    // The {} placeholders are compared unfilled: this pins the templates, not the texts after a
    // name or number is put in.
    const InterfaceWords& mac = InterfaceWords::of(Platform::mac);
    EXPECT_EQ(mac.headerTitle, "FRAMEWELL");
    EXPECT_EQ(mac.localBadge, "100% local");
    EXPECT_EQ(mac.refreshTooltip, "Scan again now");
    EXPECT_EQ(mac.captureActivity, "Screen capture service activity ({}% CPU)");
    EXPECT_EQ(mac.trayName, "Framewell: {}");
    EXPECT_EQ(mac.appsSection, "APPS TO CHECK");
    EXPECT_EQ(mac.displaySection, "DISPLAY & CABLE");
    EXPECT_EQ(mac.quitApp, "Quit {}");
    EXPECT_EQ(mac.forceQuitApp, "Force Quit {}");
    EXPECT_EQ(mac.fixLine, "Fix: {}");
    EXPECT_EQ(mac.revealTitle, "Finder");
    EXPECT_EQ(mac.muteTitle, "Mute");
    EXPECT_EQ(mac.muteTooltip, "Ignore this app in future alerts");
    EXPECT_EQ(mac.standbyGroup, "Other open helpers ({})");
    EXPECT_EQ(mac.standbyStatus, "Capture status unknown");
    EXPECT_EQ(mac.standbyQuit, "Quit");
    EXPECT_EQ(mac.tipsLabel, "Still seeing a black video?");
    EXPECT_EQ(mac.tip1Title, "1. Check the menu bar for screen sharing");
    EXPECT_EQ(mac.tip1Body,
              "Stop any active sharing or recording. Replay the same scene. Leave unrelated apps running.");
    EXPECT_EQ(mac.tip2Title, "2. Fix Paramount+ in Sorrel");
    EXPECT_EQ(mac.tip2Body,
              "For error 3304, choose View \xE2\x86\x92 Open Page in WebKit in Sorrel. If you hear "
              "sound over a black picture, refresh the tab with \xE2\x8C\x98R.");
    EXPECT_EQ(mac.tip3Title, "3. Test the MacBook screen alone");
    EXPECT_EQ(mac.tip3Body,
              "Open the lid and disconnect external displays. If the picture returns, reconnect the "
              "monitor directly and test the cable or dock.");
    EXPECT_EQ(mac.quietLabel, "Hide menu bar icon when clear (saves bar space)");
    EXPECT_EQ(mac.launchLabel, "Launch at login");
    EXPECT_EQ(mac.unmuteAll, "Unmute ({})");
    EXPECT_EQ(mac.copyReport, "Copy report");
    EXPECT_EQ(mac.copied, "Copied!");
    EXPECT_EQ(mac.quitFramewell, "Quit");
}

TEST(InterfaceWords, LinuxNeverSpeaksOfTheMacAndNoTextIsMissing) {
    for (std::string_view text : InterfaceWords::of(Platform::linuxDesktop).texts()) {
        expectNoMacWord(text);
    }
    // An empty text would pass the search above unnoticed, so presence is checked separately, and
    // for both platforms.
    for (Platform platform : {Platform::mac, Platform::linuxDesktop}) {
        for (std::string_view text : InterfaceWords::of(platform).texts()) {
            EXPECT_FALSE(text.empty()) << platformName(platform);
        }
    }
}

// Every text a popover shows, as the widgets get it.
std::vector<std::string> shownTexts(const PopoverModel& m) {
    // Optional texts that are absent go in as empty strings, which keeps the list a plain
    // initializer and cannot trip the word search.
    std::vector<std::string> texts{m.header.title,
                                   m.header.badge,
                                   m.header.refreshTooltip,
                                   m.status.headline,
                                   m.status.subtext,
                                   m.status.captureActivity.value_or(""),
                                   m.footer.copyTitle,
                                   m.footer.quietLabel,
                                   m.footer.launchLabel,
                                   m.footer.quitTitle,
                                   m.footer.unmuteTitle.value_or("")};
    // One overload for each kind of scroll entry. std::visit needs a call that fits every
    // alternative, so a new kind that no overload accepts stops the build until its texts are
    // collected here. The vector is held by reference, so the temporary visitor made for each
    // entry appends to the same list.
    struct Collect {
        std::vector<std::string>& into;
        void operator()(const SectionHeaderModel& h) const { into.push_back(h.text); }
        void operator()(const FindingCardModel& c) const {
            into.insert(into.end(), {c.headline, c.fixLine, c.quitLabel.value_or(""), c.revealTitle,
                                     c.muteTitle, c.muteTooltip});
        }
        void operator()(const DisplayIssueCardModel& c) const {
            into.insert(into.end(), {c.title, c.detail});
        }
        void operator()(const StandbyGroupModel& g) const {
            into.push_back(g.label);
            for (const StandbyRowModel& row : g.rows) {
                into.insert(into.end(), {row.statusText, row.quitTitle, row.quitName});
            }
        }
        void operator()(const MutedGroupModel& g) const { into.insert(into.end(), {g.label, g.unmuteTitle}); }
        void operator()(const TipsGroupModel& g) const {
            into.push_back(g.label);
            for (const TroubleshootingTip& tip : g.tips) {
                into.insert(into.end(), {tip.title, tip.body});
            }
        }
        void operator()(const RecentChangesGroupModel& g) const {
            into.insert(into.end(), {g.label, g.nothingYet});
        }
    };
    for (const ScrollEntry& entry : m.entries) {
        std::visit(Collect{texts}, entry);
    }
    return texts;
}

// A Linux machine's popover and tray item in every state the scan gives: none of the interface's own texts
// or the diagnosis's speaks of the Mac. (The apps' explanations and fix hints are their catalog's.)
TEST(InterfaceWords, ALinuxPopoverAndTrayItemInTheirOwnWords) {
    // The display issues below are built with these words before the model sees them, so they must
    // be given the Linux set here.
    const DiagnosisWords& linuxWords = DiagnosisWords::of(Platform::linuxDesktop);
    // Three severities times two display list states give six snapshots, each turned into both a
    // popover and a tray item.
    for (WatchSeverity overall : {WatchSeverity::clear, WatchSeverity::watch, WatchSeverity::blocking}) {
        for (CheckState list : {CheckState::read, CheckState::unreadable}) {
            DiagnosticSnapshot s = testing::snapshot(overall);
            // The models get no platform argument of their own; the snapshot is the only place
            // this test names Linux to them.
            s.platform = Platform::linuxDesktop;
            s.captureService = CheckState::notChecked;
            s.systemProfiler = CheckState::notApplicable;
            s.displayList = list;
            s.captureDaemonBusy = overall == WatchSeverity::watch;
            // The rounds grow with severity: clear adds no findings, watch has one active and one
            // standby finding, and blocking adds two display issues to those.
            if (overall != WatchSeverity::clear) {
                s.activeFindings = {testing::finding("OBS Studio", 7)};
                s.standbyFindings = {testing::finding("Zoom", 8, true, true, WatchSeverity::clear)};
            }
            if (overall == WatchSeverity::blocking) {
                s.displayIssues = {mirroringIssue(linuxWords), virtualDisplayIssue(linuxWords)};
            }
            // The recent changes group and two muted names are asked for so that the texts of
            // those groups come under the search too.
            PopoverViewState state;
            state.showRecentChanges = true;
            const PopoverModel model = PopoverModel::from(
                s, state, {.quietWhenClear = true, .launchAtLogin = false, .mutedNames = {"Loom", "Zoom"}});
            for (const std::string& text : shownTexts(model)) {
                expectNoMacWord(text);
            }
            expectNoMacWord(TrayItemModel::from(s).accessibleName);
        }
    }
    const PopoverModel clear = PopoverModel::from(
        [] {
            DiagnosticSnapshot s = testing::snapshot(WatchSeverity::clear);
            s.platform = Platform::linuxDesktop;
            s.activeFindings = {testing::finding("OBS Studio", 7)};
            return s;
        }(),
        {}, {.quietWhenClear = true, .launchAtLogin = false, .mutedNames = {}});
    EXPECT_EQ(clear.footer.quietLabel, "Hide tray icon when clear (saves panel space)");
    // The indexes rely on the order of the entries for this snapshot: the only finding's card is
    // at 1 and the tips are at 2. If another kind of entry stands there, std::get throws and the
    // test fails.
    EXPECT_EQ(std::get<FindingCardModel>(clear.entries[1]).revealTitle, "Show in Folder");
    // Index 1 is the second tip, the one that names the Command key on a Mac.
    EXPECT_NE(std::get<TipsGroupModel>(clear.entries[2]).tips[1].body.find("Ctrl+R"), std::string::npos);
}

// Each platform's own words: a Linux desktop never hears of the menu bar, macOS or Finder, and a
// simulated Mac keeps its menu bar.
TEST(InterfaceWords, TheTrayItemsOwnTextsNameEachPlatformsIconAndWhatFramewellReads) {
    const InterfaceWords& onLinux = InterfaceWords::of(Platform::linuxDesktop);
    const InterfaceWords& mac = InterfaceWords::of(Platform::mac);
    for (std::string_view text :
         {onLinux.hintTitle, onLinux.hintBody, onLinux.aboutReads, onLinux.aboutPrivacy}) {
        EXPECT_EQ(text.find("menu bar"), std::string_view::npos) << text;
        EXPECT_EQ(text.find("macOS"), std::string_view::npos) << text;
        EXPECT_EQ(text.find("Finder"), std::string_view::npos) << text;
    }
    // From here only key phrases are looked for, so the rest of each sentence can be reworded
    // without touching the test.
    EXPECT_NE(onLinux.hintTitle.find("tray icon"), std::string_view::npos);
    EXPECT_NE(onLinux.hintBody.find("launch Framewell again"), std::string_view::npos);
    EXPECT_NE(onLinux.aboutReads.find("/proc"), std::string_view::npos);
    EXPECT_NE(mac.hintTitle.find("menu bar icon"), std::string_view::npos);
    EXPECT_NE(mac.aboutReads.find("system_profiler"), std::string_view::npos);
    EXPECT_NE(onLinux.aboutPrivacy.find("never opens a network connection"), std::string_view::npos);

    std::vector<std::string> entries;
    for (const TrayMenuEntry& entry : trayMenuEntries(onLinux, false)) {
        // Holds both ways: an entry without text has no action, and an entry with text must have
        // one.
        EXPECT_EQ(entry.text.empty(), !entry.action.has_value());
        // Only the notify entry carries a check state. An empty optional action never equals a
        // value, so an entry without an action must have no check state either.
        EXPECT_EQ(entry.checked.has_value(), entry.action == TrayMenuAction::notify) << entry.text;
        if (entry.action) {
            entries.push_back(entry.text);
        }
    }
    // Vector equality fixes the order of the six labels as well as their wording; entries without
    // an action were left out above.
    EXPECT_EQ(entries, (std::vector<std::string>{"Open Framewell", "Check now", "Copy report",
                                                 "Notify me when something starts capturing",
                                                 "About Framewell", "Quit Framewell"}));
    for (bool notifying : {false, true}) {
        for (const TrayMenuEntry& entry : trayMenuEntries(onLinux, notifying)) {
            // This asks whether a check state exists, not whether it is on; the value is compared
            // on the next line.
            if (entry.checked) {
                EXPECT_EQ(*entry.checked, notifying);
            }
        }
    }
    // The version macro is joined to the text as adjacent string literals, so it must expand to a
    // quoted string.
    EXPECT_EQ(aboutVersionLine(mac), "Version " FRAMEWELL_VERSION);
}

} // namespace
} // namespace framewell
