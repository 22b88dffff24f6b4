/*
 * Drives the popover view through real button presses against a simulated machine, then checks
 * both what is drawn and what reached the engine, the machine, the settings file or the clipboard.
 * A test names a machine capture, or builds one in a temporary folder, and finds its cards by keys
 * made of the app's name and pid. A press reaches the engine at once, but the view redraws later,
 * so tests call settle() before they read the new state. Time moves when a test advances
 * mainQueue, which is how the one-second wait after a quit and the "Copied!" title are stepped
 * through. Widget pointers are often kept across scans on purpose: comparing them later shows that
 * a card or row was updated in place.
 */
#include "ui/widgets/PopoverView.h"

#include "PopoverFixture.h"
#include "SnapshotFixtures.h"
#include "tests/support/TemporaryFolder.h"
#include "ui/widgets/ActionButton.h"
#include "ui/widgets/DisclosureHeader.h"
#include "ui/widgets/DisplayIssueCard.h"
#include "ui/widgets/FindingCard.h"
#include "ui/widgets/FindingsArea.h"
#include "ui/widgets/FooterControls.h"
#include "ui/widgets/MutedGroup.h"
#include "ui/widgets/RecentChangesGroup.h"
#include "ui/widgets/StandbyGroup.h"
#include "ui/widgets/StandbyRow.h"
#include "ui/widgets/StatusCard.h"
#include "ui/widgets/TextLabel.h"
#include "ui/widgets/Theme.h"
#include "ui/widgets/TipsGroup.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

namespace framewell {
namespace {

using testing::Popover;
using testing::qtApp;
using Request = SimulatedMachine::Request;

// A null widget gives false here, since dynamic_cast of null is null, so a missing entry fails the
// expectation instead of crashing the test.
template <typename T> bool is(QWidget* w) {
    return dynamic_cast<T*>(w) != nullptr;
}

TEST(PopoverView, DrawsSectionsCardsAndGroupsInOrder) {
    Popover p("blocking-mac");
    EXPECT_EQ(p.view->width(), 380);
    EXPECT_EQ(p.view->statusCard()->headline()->text(), "Display Mirroring is turned on");
    EXPECT_FALSE(p.view->statusCard()->activityRow()->isVisibleTo(p.view.get()));

    // The size check is fatal because the lines below index up to entries[8]; a shorter list would
    // be read past its end.
    auto entries = p.view->scrollEntries();
    ASSERT_EQ(entries.size(), 9u);
    EXPECT_EQ(static_cast<QLabel*>(entries[0])->text(), "APPS TO CHECK");
    EXPECT_TRUE(is<FindingCard>(entries[1]) && is<FindingCard>(entries[2]));
    EXPECT_EQ(static_cast<QLabel*>(entries[3])->text(), "DISPLAY & CABLE");
    EXPECT_TRUE(is<DisplayIssueCard>(entries[4]) && is<DisplayIssueCard>(entries[5]));
    // The status card's headline is not said again by the first display card.
    auto* mirror = p.view->displayIssueCard("display-mirror");
    // isVisibleTo asks whether the widget would show if the given ancestor did, so a false here
    // means the title itself was hidden and not merely that the card is off screen.
    EXPECT_FALSE(mirror->titleLabel()->isVisibleTo(mirror));
    EXPECT_TRUE(mirror->detailLabel()->isVisibleTo(mirror));
    // With the title label hidden, the accessible name is what still tells a screen reader which
    // issue the card is about.
    EXPECT_EQ(mirror->accessibleName(), "Display Mirroring is turned on");
    EXPECT_TRUE(p.view->displayIssueCard("display-virtual")->titleLabel()->isVisibleTo(entries[5]));
    EXPECT_TRUE(is<StandbyGroup>(entries[6]));
    EXPECT_TRUE(is<TipsGroup>(entries[7]));
    EXPECT_TRUE(is<RecentChangesGroup>(entries[8]));

    FindingCard* loom = p.card("Loom-4410");
    ASSERT_NE(loom, nullptr);
    EXPECT_EQ(entries[1], loom); // higher CPU first
    EXPECT_EQ(p.quitLabel("Loom-4410"), "Quit Loom");
    EXPECT_TRUE(loom->revealButton()->isVisibleTo(loom));
    EXPECT_EQ(loom->muteButton()->toolTip(), "Ignore this app in future alerts");

    auto* standby = p.view->standbyGroup();
    EXPECT_EQ(standby->header()->text(), "Other open helpers (1)");
    EXPECT_FALSE(standby->isExpanded());
    EXPECT_TRUE(p.view->tipsGroup()->isExpanded()); // opened as the view came on screen
    EXPECT_FALSE(p.view->recentChangesGroup()->isExpanded());
}

// Calls the engine directly for the quit, so what is tested is that the group follows the engine's
// record and not the card's button.
TEST(PopoverView, RecentChangesShowWhatTheMachineDidNewestFirst) {
    Popover p("blocking-mac");
    RecentChangesGroup* group = p.view->recentChangesGroup();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->header()->text(), "Recent changes");
    p.click(group->header());
    EXPECT_TRUE(group->isExpanded());
    // The list compares a scan with what came before it, and the first scan has nothing before it
    // to differ from.
    EXPECT_TRUE(group->lines().empty()) << "the first scan changed nothing";

    // The front finding is Loom, which sorts first by CPU. The line appears after the scan that
    // follows the quit by one second, hence the advance before settling.
    p.fixture.engine->quitApp(p.fixture.engine->snapshot().activeFindings.front(), true);
    p.fixture.mainQueue->advance(1);
    p.fixture.settle();
    EXPECT_EQ(group->lines(), (std::vector<std::string>{"9:41 AM  Loom quit"}));

    // Coming back on screen reopens the tips, so this guards the opposite rule for this group: its
    // expanded state must survive a hide and show.
    p.view->hide();
    p.view->show();
    p.fixture.settle();
    EXPECT_TRUE(p.view->recentChangesGroup()->isExpanded()) << "kept open as the user left it";
}

// Every text the view shows, tooltips and names for assistive technology included.
std::vector<std::string> shownTexts(const QWidget* view) {
    // Walks the descendants without asking whether they are visible, so the text inside closed
    // groups is collected too. The view's own tooltip and name are not, because findChildren
    // leaves out the widget it is called on.
    std::vector<std::string> texts;
    for (const QWidget* w : view->findChildren<QWidget*>()) {
        if (const auto* label = qobject_cast<const QLabel*>(w)) {
            texts.push_back(label->text().toStdString());
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
            texts.push_back(button->text().toStdString());
        }
        // Widgets without a tooltip or name add empty strings, which do no harm to a caller that
        // searches for non-empty words. For a shortened label the tooltip is where the whole text
        // is found.
        texts.push_back(w->toolTip().toStdString());
        texts.push_back(w->accessibleName().toStdString());
    }
    return texts;
}

// A Mac whose display list cannot be read: the status card says which check could not run, never clear.
TEST(PopoverView, TheStatusCardTellsADisplayCheckThatCouldNotRun) {
    // Declared before the popover so that it is destroyed after it: the folder stays on disk for
    // as long as the engine may read from it.
    testing::TemporaryFolder machine;
    std::filesystem::copy(testing::EngineHarness::machinePath("clear-mac"), machine.path(),
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
    // Replaces one file of the copied capture, so the failed display read is the sole difference
    // from a machine that would be reported clear.
    machine.write("displays.json", R"({"error": 1001, "displays": []})");
    Popover p(machine.path().string());
    EXPECT_EQ(p.view->statusCard()->headline()->text(), "Could not check for display mirroring");
    EXPECT_EQ(
        p.view->statusCard()->subtext()->text(),
        "The display list could not be read, so mirroring was not checked. Framewell tries again every 5 "
        "seconds.");
    // The severity is checked besides the words, since a headline could be right while the overall
    // state still counted the unread list as no mirroring.
    EXPECT_EQ(p.fixture.engine->snapshot().overall, WatchSeverity::watch);
}

// A Linux capture is drawn in Linux's words everywhere: the reveal button, the footer, the tips, the
// status card; no text of the view speaks of the Mac.
TEST(PopoverView, ALinuxMachineIsDrawnInItsOwnWords) {
    testing::TemporaryFolder machine;
    machine.write("machine.json", R"({"ownPid": 900, "platform": "linux"})");
    // The last process has pid 900, the ownPid given in machine.json, so the app's own process is
    // part of the listing as it would be on a real machine.
    machine.write(
        "ps.txt",
        "    1  0.0 01:00:00 systemd\n 4242  3.5    12:00 anydesk\n  900  0.2    00:10 framewell\n");
    // Pid 4242 ties this entry to the anydesk line in ps.txt. The card's key takes localizedName
    // and not the process name: "AnyDesk" and 4242 give "AnyDesk-4242".
    machine.write("apps.json",
                  R"([{"pid": 4242, "localizedName": "AnyDesk", "bundleIdentifier": "anydesk.desktop",
                                   "bundleURL": "file:///usr/bin/anydesk", "activationPolicy": "regular"}])");
    Popover p(machine.path().string());
    ASSERT_NE(p.card("AnyDesk-4242"), nullptr);
    EXPECT_EQ(p.card("AnyDesk-4242")->revealButton()->text(), "Show in Folder");
    EXPECT_EQ(p.view->footer()->quietCheckBox()->text(), "Hide tray icon when clear (saves panel space)");
    EXPECT_EQ(
        p.view->statusCard()->subtext()->text(),
        "Check your desktop\u2019s screen-sharing indicator. App activity alone cannot confirm a recording.");
    // The search is case-sensitive, which is why "macOS" and "Mac" are both listed: neither
    // contains the other.
    for (const std::string& text : shownTexts(p.view.get())) {
        for (const char* mac : {"macOS", "Mac", "Finder", "\u2318", "menu bar", "Sorrel", "replayd"}) {
            EXPECT_EQ(text.find(mac), std::string::npos) << '"' << text << "\" says " << mac;
        }
    }
}

TEST(PopoverView, CaptureActivityRowWhileTheDaemonIsBusy) {
    Popover p("watch-mac");
    EXPECT_TRUE(p.view->statusCard()->activityRow()->isVisibleTo(p.view.get()));
    EXPECT_EQ(p.view->statusCard()->activityText()->text(), "Screen capture service activity (0.9% CPU)");
}

TEST(PopoverView, AQuitShowsUnderWayUntilTheScanAfterItThenOffersTheForcedQuitInRed) {
    Popover p("refusing-apps");
    const std::string discord = "Discord-9230", zoom = "zoom.us-9120";
    ASSERT_NE(p.card(discord), nullptr);
    // This pointer is used again after two scans, so the test also depends on Discord's card
    // keeping its button while the app stays in the findings.
    ActionButton* quit = p.card(discord)->quitButton();
    const QColor politeFill = quit->tint();

    p.click(quit);
    EXPECT_EQ(p.quitLabel(discord), "Quitting Discord\u2026"); // at once, before any scan
    EXPECT_FALSE(quit->isEnabled());
    EXPECT_EQ(p.fixture.machine->requests().back(), (Request{"terminate", 9230, 0, ""}));
    // A disabled Qt button ignores the mouse, so the request count stays at the one made by the
    // first press.
    QTest::mouseClick(quit, Qt::LeftButton);
    EXPECT_EQ(p.fixture.machine->requests().size(), 1u) << "nothing more while the quit is under way";
    p.click(p.card(zoom)->quitButton());
    EXPECT_EQ(p.fixture.machine->requests().back(), (Request{"terminate", 9120, 0, ""}));
    EXPECT_EQ(p.quitLabel(discord), "Quitting Discord\u2026") << "each card its own";

    // Discord is still running in this scan, yet that must not count as a refusal. The label may
    // change only with the scan that follows the quit by a second.
    p.fixture.engine->refresh(); // a scan that the quit's outcome does not wait for
    p.fixture.settle();
    EXPECT_EQ(p.quitLabel(discord), "Quitting Discord\u2026") << "the app was given a second";

    // Both apps refused; the scan a second later shows them still there.
    p.fixture.mainQueue->advance(1.0);
    p.fixture.settle();
    ASSERT_NE(p.card(discord), nullptr);
    EXPECT_EQ(p.quitLabel(discord), "Force Quit Discord");
    EXPECT_EQ(p.quitLabel(zoom), "Force Quit zoom.us");
    EXPECT_TRUE(quit->isEnabled());
    // Colour channels run from 0 to 1, so the difference is 0 for any grey and negative for a
    // green or cyan fill; 0.4 demands a clearly red one without fixing the exact shade.
    EXPECT_GT(quit->tint().redF() - quit->tint().greenF(), 0.4) << "red, apart from the polite quit";
    EXPECT_NE(quit->tint(), politeFill);

    // The second press sends forceTerminate because the card already offered the forced quit; the
    // polite request is not repeated.
    p.click(quit);
    EXPECT_EQ(p.fixture.machine->requests().back(), (Request{"forceTerminate", 9230, 0, ""}));
    EXPECT_EQ(p.quitLabel(discord), "Quitting Discord\u2026");
    p.fixture.mainQueue->advance(1.0);
    p.fixture.settle();
    EXPECT_EQ(p.card(discord), nullptr);
    // Zoom was never forced, so Discord's second quit must leave its offer standing.
    EXPECT_EQ(p.quitLabel(zoom), "Force Quit zoom.us");
}

TEST(PopoverView, QuitMakesTheCardGoWithTheNextScanAndOtherCardsKeepTheirWidgets) {
    Popover p("blocking-mac");
    FindingCard* displayLink = p.card("DisplayLink Manager-3301");
    auto* mirror = p.view->displayIssueCard("display-mirror");
    ASSERT_NE(displayLink, nullptr);

    p.click(p.card("Loom-4410")->quitButton());
    p.fixture.settle();
    EXPECT_NE(p.card("Loom-4410"), nullptr); // no scan yet: the engine asks one second later
    p.fixture.mainQueue->advance(1.0);
    p.fixture.settle();
    EXPECT_EQ(p.card("Loom-4410"), nullptr);
    // Same addresses as before the scan: the remaining cards were updated, not rebuilt. A rebuild
    // would lose what a widget holds, such as focus or a press in progress.
    EXPECT_EQ(p.card("DisplayLink Manager-3301"), displayLink);
    EXPECT_EQ(p.view->displayIssueCard("display-mirror"), mirror);
    // Index 0 is the section heading, so index 1 is the first card: DisplayLink moves up into the
    // place Loom left.
    EXPECT_EQ(p.view->scrollEntries()[1], displayLink);
}

TEST(PopoverView, MuteAndUnmuteGoThroughTheSettingsFile) {
    Popover p("blocking-mac");
    auto* footer = p.view->footer();
    EXPECT_FALSE(footer->unmuteButton()->isVisibleTo(footer));

    // The file is read before settle() on purpose: the mute is written during the press, while the
    // card disappears with the later redraw.
    p.click(p.card("Loom-4410")->muteButton());
    EXPECT_NE(p.fixture.settingsText().find(R"("framewell.mutedNames": [)"), std::string::npos)
        << p.fixture.settingsText();
    // The quotes are part of the search, so it matches the whole JSON string and not a longer name
    // that contains Loom.
    EXPECT_NE(p.fixture.settingsText().find(R"("Loom")"), std::string::npos);
    p.fixture.settle();
    EXPECT_EQ(p.card("Loom-4410"), nullptr);
    EXPECT_TRUE(footer->unmuteButton()->isVisibleTo(footer));
    EXPECT_EQ(footer->unmuteButton()->text(), "Unmute (1)");

    p.click(footer->unmuteButton());
    EXPECT_EQ(p.fixture.settingsText().find(R"("Loom")"), std::string::npos) << p.fixture.settingsText();
    p.fixture.settle();
    EXPECT_NE(p.card("Loom-4410"), nullptr);
    EXPECT_FALSE(footer->unmuteButton()->isVisibleTo(footer));
}

TEST(PopoverView, OneMutedAppComesBackAloneWithItsOwnUnmute) {
    Popover p("blocking-mac");
    p.click(p.card("Loom-4410")->muteButton());
    // Two muted apps are needed to tell the buttons apart: with one, unmuting a single app and
    // unmuting everything would end in the same state.
    p.click(p.card("DisplayLink Manager-3301")->muteButton());
    p.fixture.settle();
    MutedGroup* muted = p.view->mutedGroup();
    ASSERT_NE(muted, nullptr);
    EXPECT_EQ(muted->header()->text(), "Muted apps (2)");
    EXPECT_EQ(p.view->footer()->unmuteButton()->text(), "Unmute (2)") << "all at once, still";
    p.click(muted->header());
    ActionButton* loom = muted->unmuteButton("Loom");
    ASSERT_NE(loom, nullptr);
    EXPECT_EQ(loom->text(), "Unmute");
    // Each row's button shows the same short title, so the accessible name has to say which app it
    // belongs to.
    EXPECT_EQ(loom->accessibleName(), "Unmute Loom");

    p.click(loom);
    EXPECT_EQ(p.fixture.settingsText().find(R"("Loom")"), std::string::npos) << p.fixture.settingsText();
    EXPECT_NE(p.fixture.settingsText().find(R"("DisplayLink Manager")"), std::string::npos);
    p.fixture.settle();
    EXPECT_NE(p.card("Loom-4410"), nullptr);
    EXPECT_EQ(p.card("DisplayLink Manager-3301"), nullptr);
    EXPECT_EQ(muted->header()->text(), "Muted apps (1)");
    // A name that is no longer muted gives null, not a hidden button, and the group itself stays
    // the same object while one name remains in it.
    EXPECT_EQ(muted->unmuteButton("Loom"), nullptr);
    EXPECT_NE(muted->unmuteButton("DisplayLink Manager"), nullptr);

    p.click(muted->unmuteButton("DisplayLink Manager"));
    p.fixture.settle();
    EXPECT_EQ(p.view->mutedGroup(), nullptr) << "nothing muted: no group";
}

// The label of `widget`'s that shows `text`, whole or elided.
TextLabel* labelOf(QWidget* widget, const QString& text) {
    // Compares fullText() and not text(), so a label already shortened to an ellipsis is still
    // found by its whole name. Hidden labels are passed over, and null is returned when nothing
    // matches.
    for (TextLabel* label : widget->findChildren<TextLabel*>()) {
        if (label->fullText() == text && label->isVisibleTo(widget)) {
            return label;
        }
    }
    return nullptr;
}

// `label` shows all of `text` where it fits, else its start and "…", inside `within`; the tooltip, and
// the name assistive technology reads, have all of it then.
void expectFitted(TextLabel* label, QWidget* within, const QString& text, bool elided) {
    // A fatal assertion in a helper returns from the helper alone; the calling test goes on with
    // its next line.
    ASSERT_NE(label, nullptr);
    // Measures the text as drawn against the room inside the label. The next line then maps the
    // label's right edge into `within`, because a label can fit its own text and still stick out
    // of the card.
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width());
    EXPECT_LE(label->mapTo(within, QPoint(label->width(), 0)).x(), within->width());
    EXPECT_EQ(label->text().endsWith(u'\u2026'), elided) << label->text().toStdString();
    // When the text fits, both the tooltip and the accessible name must be empty, so a stale one
    // left from a longer text also fails here.
    EXPECT_EQ(label->toolTip(), elided ? text : QString());
    EXPECT_EQ(label->accessibleName(), elided ? text : QString());
}

// A name with no space to break at ends in "…" inside its card, where it used to run past the edge; the
// quit button's title too, and the card stays as tall as its rows (a title wider than the card once made
// the card's least width its own, and the card's height was reckoned for that width). In the desktop font
// of the README's pictures, where the card showed the fault.
TEST(PopoverView, ANameWithoutSpacesThatDoesNotFitEndsInAnEllipsisAndTellsItselfWhole) {
    // The application object has to exist before its font is read or set.
    qtApp();
    const QFont before = QApplication::font();
    QFont font("DejaVu Sans");
    font.setPointSize(10);
    QApplication::setFont(font);
    // Restores the font however the test ends, also when an ASSERT returns early. Declared before
    // the popover, it is destroyed after it, so the popover lives its whole life in one font.
    struct PutBack {
        QFont font;
        ~PutBack() { QApplication::setFont(font); }
    } putBack{before};
    Popover p("linux-mirrored", true);
    const QString name = "com.dec05eba.gpu_screen_recorder_gtk.nightly_build";
    FindingCard* card = p.card(name.toStdString() + "-4410");
    ASSERT_NE(card, nullptr);
    // The name has no spaces, so word wrapping cannot make it fit and shortening is the one way to
    // keep it inside the card.
    expectFitted(labelOf(card, name), card, name, true);
    ActionButton* quit = card->quitButton();
    EXPECT_TRUE(quit->titleElided());
    EXPECT_LE(quit->mapTo(card, QPoint(quit->width(), 0)).x(), card->width());
    EXPECT_EQ(quit->toolTip(), "Quit " + name);
    EXPECT_EQ(quit->accessibleName(), "Quit " + name);
    // The casts give the braced list a single element type; without them the loop could not deduce
    // one from the different button types.
    for (QWidget* row : {static_cast<QWidget*>(quit), static_cast<QWidget*>(card->revealButton()),
                         static_cast<QWidget*>(card->muteButton())}) {
        // bottom() is y + height - 1 in the parent's coordinates: a button at y 60 and 24 tall
        // ends at 83. A card whose height was computed for a greater width would end above its
        // last row.
        EXPECT_LE(row->geometry().bottom(), card->height()) << row->accessibleName().toStdString();
    }
    EXPECT_EQ(card->muteButton()->toolTip(), "Ignore this app in future alerts")
        << "a tooltip of its own stays";

    // A row does the same; a name that fits is shown whole, with no tooltip.
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    auto* row = new StandbyRow(&host);
    layout->addWidget(row);
    CulpritFinding standby = testing::finding(name.toStdString(), 7, true, true, WatchSeverity::clear);
    row->present(StandbyRowModel::from(standby, QuitProgress{}, InterfaceWords::of(Platform::linuxDesktop)),
                 Theme(host.palette()), host.palette().color(QPalette::Window));
    // At 220 wide the long name cannot fit. Events are processed after show() so that the layout
    // has given the row its real width before anything is measured.
    host.resize(220, host.sizeHint().height());
    host.show();
    QCoreApplication::processEvents();
    expectFitted(labelOf(row, name), row, name, true);
    standby.name = "Zoom";
    // Presents the short name in the same row with no event processing in between, so the label
    // must refit itself and drop its old tooltip during present().
    row->present(StandbyRowModel::from(standby, QuitProgress{}, InterfaceWords::of(Platform::linuxDesktop)),
                 Theme(host.palette()), host.palette().color(QPalette::Window));
    expectFitted(labelOf(row, "Zoom"), row, "Zoom", false);
}

TEST(PopoverView, CopyReportPutsTheReportOnTheClipboardAndShowsCopiedFor1Point8Seconds) {
    Popover p("blocking-mac");
    p.click(p.view->footer()->copyButton());
    ASSERT_TRUE(p.fixture.clipboard->contents().has_value());
    const DiagnosticSnapshot& shown = p.fixture.engine->snapshot();
    // The expected text is built from the engine's current snapshot and the fixture's own date
    // formatter, so this checks that the clipboard gets that report unchanged, not how the report
    // is worded.
    EXPECT_EQ(*p.fixture.clipboard->contents(),
              shown.plainEnglishReport(p.fixture.dates->mediumDateShortTime(shown.checkedAt)));
    EXPECT_EQ(p.copyTitle(), "Copied!");
    // 1.7 s is just short of the limit and the next 0.1 s reaches it, 1.7 + 0.1 = 1.8, which pins
    // the delay from both sides.
    p.fixture.mainQueue->advance(1.7);
    EXPECT_EQ(p.copyTitle(), "Copied!");
    p.fixture.mainQueue->advance(0.1);
    EXPECT_EQ(p.copyTitle(), "Copy report");

    // Resets are never cancelled: a second click 1.5 s after the first shows "Copied!" for 0.3 s only.
    p.click(p.view->footer()->copyButton());
    p.fixture.mainQueue->advance(1.5);
    p.click(p.view->footer()->copyButton());
    EXPECT_EQ(p.copyTitle(), "Copied!");
    p.fixture.mainQueue->advance(0.3);
    EXPECT_EQ(p.copyTitle(), "Copy report");
    // Now the second click's own reset falls due, 1.5 + 1.8 = 3.3 s after the first click. It
    // finds the title already back and must leave it so.
    p.fixture.mainQueue->advance(1.5);
    EXPECT_EQ(p.copyTitle(), "Copy report");
}

TEST(PopoverView, CheckboxesShowTheEngineAndWriteTheSettingsFile) {
    Popover p("clear-mac");
    QCheckBox* quiet = p.view->footer()->quietCheckBox();
    QCheckBox* launch = p.view->footer()->launchCheckBox();
    EXPECT_TRUE(quiet->isChecked());                                 // absent key: hide when clear
    EXPECT_FALSE(std::filesystem::exists(p.fixture.settingsFile())); // start-up writes nothing

    QTest::mouseClick(quiet, Qt::LeftButton);
    // The file is written during the click, before the view settles; the box is read after
    // settling, when it shows what the engine holds.
    EXPECT_NE(p.fixture.settingsText().find(R"("framewell.quietWhenClear": false)"), std::string::npos)
        << p.fixture.settingsText();
    p.fixture.settle();
    EXPECT_FALSE(quiet->isChecked());
    QTest::mouseClick(quiet, Qt::LeftButton);
    p.fixture.settle();
    EXPECT_TRUE(quiet->isChecked());
    EXPECT_NE(p.fixture.settingsText().find(R"("framewell.quietWhenClear": true)"), std::string::npos);

    // A registration held for the user's approval is not "enabled": the box stays clear.
    p.fixture.loginItem->setRegisterOutcome(LoginItemStatus::requiresApproval, false);
    QTest::mouseClick(launch, Qt::LeftButton);
    // A checkbox normally toggles itself when clicked. Reading it straight after the click shows
    // that the box follows the login item's real status and not the press.
    EXPECT_FALSE(launch->isChecked());
    p.fixture.settle();
    EXPECT_FALSE(launch->isChecked());
    p.fixture.loginItem->setRegisterOutcome(LoginItemStatus::enabled, true);
    QTest::mouseClick(launch, Qt::LeftButton);
    p.fixture.settle();
    EXPECT_TRUE(launch->isChecked());
}

TEST(PopoverView, ComingOnScreenAgainOpensTheTipsAndAsksForAScan) {
    Popover p("clear-mac");
    TipsGroup* tips = p.view->tipsGroup();
    QTest::mouseClick(tips->header(), Qt::LeftButton);
    EXPECT_FALSE(tips->isExpanded());
    EXPECT_FALSE(p.view->viewState().showBrowserTips);

    p.view->hide();
    // Counted after hide() and before show(), so the difference of exactly one belongs to coming
    // on screen. The scan is requested but has not run yet when it is counted.
    std::size_t before = p.fixture.scans->pendingCount();
    p.view->show();
    EXPECT_EQ(p.fixture.scans->pendingCount(), before + 1);
    EXPECT_TRUE(tips->isExpanded());
}

TEST(PopoverView, ComingOnScreenAgainShowsTheListFromItsTop) {
    Popover p("many-findings");
    QScrollBar* bar = p.view->scrollArea()->verticalScrollBar();
    // A scroll bar clamps its value to its maximum, so with a shorter list setValue(200) would not
    // take, and ending at 0 would prove little.
    ASSERT_GT(bar->maximum(), 200);
    bar->setValue(200);
    p.view->hide();
    p.view->show();
    EXPECT_EQ(bar->value(), 0);
}

TEST(PopoverView, AGroupTheUserOpensIsScrolledIntoSight) {
    Popover p("many-findings", true);
    QScrollArea* area = p.view->scrollArea();
    RecentChangesGroup* recent = p.view->recentChangesGroup();
    // Maps the widget into the viewport's coordinates and wants the whole rectangle inside, so a
    // group cut off at the bottom edge counts as out of sight.
    auto inSight = [&](QWidget* w) {
        QRect shown(w->mapTo(area->viewport(), QPoint(0, 0)), w->size());
        return area->viewport()->rect().contains(shown);
    };
    ASSERT_FALSE(inSight(recent)) << "at the bottom of a long list";
    // Starting from the very end is the hard case: opening the group adds height below the current
    // position, so the new lines stay hidden unless the view scrolls further.
    QScrollBar* bar = area->verticalScrollBar();
    bar->setValue(bar->maximum());
    // click() works on a button that is out of sight, which a mouse press at a position could not
    // be relied on to do.
    recent->header()->click(); // by the keyboard, say, at the end of the list
    p.fixture.settle();
    EXPECT_TRUE(recent->isExpanded());
    EXPECT_TRUE(inSight(recent));

    bar->setValue(0);
    recent->header()->click(); // closing scrolls nothing
    EXPECT_EQ(bar->value(), 0);
    recent->header()->click();
    EXPECT_TRUE(inSight(recent));
}

// A row in "Other open helpers" quits as a card does, and each quit follows its own app: a row's press
// leaves a card's quit under way as it was.
TEST(PopoverView, AStandbyRowsQuitShowsUnderWayThenOffersTheForcedQuitInRed) {
    Popover p("refusing-apps");
    const std::string betterDisplay = "BetterDisplay-9340";
    StandbyGroup* standby = p.view->standbyGroup();
    ASSERT_NE(standby, nullptr);
    p.click(standby->header());
    StandbyRow* row = standby->row(betterDisplay);
    ASSERT_NE(row, nullptr);
    ActionButton* quit = row->quitButton();
    const QColor politeTint = quit->tint();
    EXPECT_EQ(quit->text(), "Quit");
    EXPECT_EQ(quit->accessibleName(), "Quit BetterDisplay");

    // Discord's quit is started first so that two are under way together; a progress record shared
    // between cards and rows would show up as a change in Discord's label.
    p.click(p.card("Discord-9230")->quitButton());
    p.click(quit);
    EXPECT_EQ(p.fixture.machine->requests().back(), (Request{"terminate", 9340, 0, ""}));
    EXPECT_EQ(quit->text(), "Quitting\u2026"); // at once, before any scan
    EXPECT_FALSE(quit->isEnabled());
    QTest::mouseClick(quit, Qt::LeftButton);
    // Two requests in all: Discord's and this row's. The press on the disabled button adds none.
    EXPECT_EQ(p.fixture.machine->requests().size(), 2u) << "nothing more while the quit is under way";
    EXPECT_EQ(p.quitLabel("Discord-9230"), "Quitting Discord\u2026");

    p.fixture.mainQueue->advance(1.0);
    p.fixture.settle();
    // The same address means the row was kept, which is also what lets `quit` be used again below.
    ASSERT_EQ(standby->row(betterDisplay), row) << "the app refused: its row stays";
    EXPECT_EQ(quit->text(), "Force Quit");
    EXPECT_EQ(quit->accessibleName(), "Force Quit BetterDisplay");
    EXPECT_TRUE(quit->isEnabled());
    EXPECT_GT(quit->tint().redF() - quit->tint().greenF(), 0.4) << "red, apart from the polite quit";
    EXPECT_NE(quit->tint(), politeTint);

    p.click(quit);
    EXPECT_EQ(p.fixture.machine->requests().back(), (Request{"forceTerminate", 9340, 0, ""}));
    EXPECT_EQ(quit->text(), "Quitting\u2026");
    p.fixture.mainQueue->advance(1.0);
    p.fixture.settle();
    // From here the group is asked for anew through the view; the pointers taken earlier belong to
    // a group it no longer offers.
    EXPECT_EQ(p.view->standbyGroup(), nullptr) << "the only helper quit: no group";
    EXPECT_EQ(p.quitLabel("Discord-9230"), "Force Quit Discord");
}

TEST(PopoverView, ScrollAreaTakesItsContentUpTo380) {
    Popover many("many-findings");
    // Both halves are needed: the area stands at its limit, and its content is taller than that
    // limit, so the limit is what holds it there.
    EXPECT_EQ(many.view->scrollArea()->height(), PopoverView::scrollMaxHeight);
    EXPECT_GT(many.view->scrollArea()->widget()->height(), PopoverView::scrollMaxHeight);

    Popover clear("clear-mac");
    // Asks the content for its height at the width it is given, 28 less than the view's. Being
    // below the limit, that height must be taken exactly, with no empty space under the last
    // entry.
    int content = clear.view->scrollArea()->widget()->heightForWidth(PopoverView::fixedWidth - 28);
    EXPECT_LT(content, PopoverView::scrollMaxHeight);
    EXPECT_EQ(clear.view->scrollArea()->height(), content);
}

// The scroll indicator stands in the view's margin: the cards keep their width and stay aligned with the
// status card whether the list scrolls or not.
TEST(PopoverView, TheCardsDoNotMoveWhenTheListStartsOrStopsScrolling) {
    Popover p("watch-mac", true);
    auto* area = static_cast<FindingsArea*>(p.view->scrollArea());
    FindingCard* zoom = p.card("zoom.us-9120");
    // Maps right edges into the view's coordinates, since a card inside the scrolled content and
    // the status card outside it have different parents.
    auto right = [&](QWidget* w) { return w->mapTo(p.view.get(), QPoint(w->width(), 0)).x(); };
    // Measured once while the list scrolls and compared again after it has stopped, so a card that
    // shifted by the indicator's width would be noticed.
    const int statusRight = right(p.view->statusCard());
    auto scrolls = [&] { return area->scrollIndicator()->isVisibleTo(p.view.get()); };

    ASSERT_TRUE(scrolls());
    EXPECT_EQ(right(zoom), statusRight);
    QRect indicator = area->scrollIndicator()->geometry();
    EXPECT_GT(indicator.left(), statusRight);
    EXPECT_LE(indicator.right(), p.view->width());

    p.click(p.view->tipsGroup()->header()); // closed, and one card less: the rest fits
    p.click(p.card("OBS Studio-8120")->muteButton());
    p.fixture.settle();
    // Fatal, because the alignment check below would repeat the first one if the list were still
    // scrolling.
    ASSERT_FALSE(scrolls());
    EXPECT_EQ(right(zoom), statusRight);
}

TEST(PopoverView, RedrawsOnTheTurnAfterTheEngineAnnouncesAChange) {
    Popover p("clear-mac");
    QCheckBox* quiet = p.view->footer()->quietCheckBox();
    // The engine announces the change before it stores the new value, so a view that redrew inside
    // the announcement would read the old one. The redraw is queued instead, and runDue() runs it
    // without moving the clock.
    p.fixture.engine->setQuietWhenClear(false);
    EXPECT_TRUE(quiet->isChecked()); // told before the assignment: nothing drawn yet
    p.fixture.mainQueue->runDue();
    EXPECT_FALSE(quiet->isChecked());
}

} // namespace
} // namespace framewell
