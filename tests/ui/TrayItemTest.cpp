#include "QtTestApp.h"
#include "RecordingTrayIcon.h"
#include "tests/support/EngineHarness.h"
#include "ui/shell/FirstRunHint.h"
#include "ui/shell/FramewellTrayItem.h"
#include "ui/shell/PopoverPanel.h"

#include <gtest/gtest.h>
#include <QPushButton>
#include <QTest>
#include <QToolTip>

namespace framewell {
namespace {

using testing::EngineHarness;
using testing::qtApp;
using testing::RecordingTrayIcon;

// The desktop's notices as a stand-in: what the item asked to show, and the answer, when the test gives it.
class RecordingNotices final : public DesktopNotices {
public:
    using DesktopNotices::show;
    void show(const QString& title, const QString& body, const QStringList& actions,
              std::function<void(Outcome)> ended, const Manner&) override {
        shown.push_back(title + "|" + body + "|" + actions.join("|"));
        pending = std::move(ended);
    }
    void flash(const QString& title, const QString& body, const QString&, int,
               std::function<void(bool)> taken) override {
        flashed.push_back(title + "|" + body);
        taken(flashAnswer);
    }
    QStringList shown;
    std::function<void(Outcome)> pending;
    QStringList flashed;
    bool flashAnswer = true; // false: a desktop without a notification service
};

struct Item {
    // `notices`: the desktop's, which the item owns from then on.
    explicit Item(const std::string& machine, const std::string& settings = "",
                  std::unique_ptr<DesktopNotices> notices = nullptr, bool iconPlaceKnown = true)
        : fixture(machine) {
        qtApp();
        if (!settings.empty()) {
            fixture.writeSettings(settings);
        }
        fixture.create();
        auto recording = std::make_unique<RecordingTrayIcon>();
        if (!iconPlaceKnown) {
            recording->where.reset();
        }
        icon = recording.get();
        item = std::make_unique<FramewellTrayItem>(fixture.engine, fixture.mainQueue, std::move(recording),
                                                   nullptr, nullptr, std::move(notices));
        fixture.settle();
    }
    // Past the start-up reveal, with a scan or two since.
    void pastTheReveal() {
        fixture.mainQueue->advance(61);
        fixture.settle();
    }
    EngineHarness fixture;
    RecordingTrayIcon* icon;
    std::unique_ptr<FramewellTrayItem> item;
};

// A first start on a clear machine: when the start-up reveal ends, the icon does not silently vanish;
// it stays and says why it will hide and how to bring Framewell back, and the answer is kept, so the
// next start hides it without a word. Nothing is written before the user answered.
TEST(FirstRunHint, TheFirstHideIsExplainedOnceAtTheIconAndTheAnswerIsKept) {
    Item first("clear-mac");
    EXPECT_TRUE(first.icon->isShown());
    EXPECT_EQ(first.item->hint(), nullptr);
    first.pastTheReveal();
    ASSERT_NE(first.item->hint(), nullptr);
    EXPECT_TRUE(first.item->hint()->isVisible());
    EXPECT_TRUE(first.icon->isShown()) << "the icon stays beside its note";
    EXPECT_EQ(first.fixture.settingsText(), "<absent>") << "nothing is written before the user could see it";
    EXPECT_NE(first.item->words().hintTitle.find("menu bar icon"), std::string::npos) << "a simulated Mac";

    QTest::mouseClick(first.item->hint()->dismissButton(), Qt::LeftButton);
    first.fixture.mainQueue->runDue();
    EXPECT_FALSE(first.item->hint()->isVisible());
    EXPECT_FALSE(first.icon->isShown());
    EXPECT_TRUE(first.fixture.engine->firstRunHintShown());
    EXPECT_NE(first.fixture.settingsText().find("\"framewell.hintShown\": true"), std::string::npos)
        << first.fixture.settingsText();

    Item later("clear-mac", first.fixture.settingsText());
    later.pastTheReveal();
    EXPECT_EQ(later.item->hint(), nullptr);
    EXPECT_FALSE(later.icon->isShown());
}

// "Always Show Icon" turns hiding off; a value of the wrong type under the key counts as not yet shown
// and, like the other keys, stays until the answer replaces it; other keys are kept.
TEST(FirstRunHint, AlwaysShowIconKeepsItAndAMistypedKeyCountsAsNotYetShown) {
    Item item("clear-mac", R"({"framewell.hintShown": "yes", "mine": 1})");
    item.pastTheReveal();
    ASSERT_NE(item.item->hint(), nullptr);
    EXPECT_NE(item.fixture.settingsText().find("\"yes\""), std::string::npos);
    QTest::mouseClick(item.item->hint()->keepShownButton(), Qt::LeftButton);
    item.fixture.mainQueue->runDue();
    EXPECT_FALSE(item.fixture.engine->quietWhenClear());
    EXPECT_TRUE(item.icon->isShown());
    const std::string settings = item.fixture.settingsText();
    EXPECT_NE(settings.find("\"framewell.hintShown\": true"), std::string::npos) << settings;
    EXPECT_NE(settings.find("\"framewell.quietWhenClear\": false"), std::string::npos) << settings;
    EXPECT_NE(settings.find("\"mine\": 1"), std::string::npos) << settings;
}

// Where the tray tells nothing of the icon's place, the note goes to the desktop's notices, whose answer
// counts as the note's would; where it tells it, the note goes beside the icon, as it does where the
// desktop has no notices or they could not show it (the window then stands at the panel's edge).
TEST(FirstRunHint, WhereNothingTellsWhereTheIconIsTheNoteGoesToTheDesktopsNotices) {
    using Kind = DesktopNotices::Outcome::Kind;
    struct Case {
        const char* name;
        DesktopNotices::Outcome answer;
        bool quietAfter;
        bool iconAfter;
        bool windowAfter;
    };
    const Case cases[] = {
        {"Always Show Icon", {.kind = Kind::chosen, .action = 0}, false, true, false},
        {"OK", {.kind = Kind::chosen, .action = 1}, true, false, false},
        {"closed without an answer", {.kind = Kind::closed}, true, false, false},
        {"not shown", {.kind = Kind::notShown}, true, true, true},
    };
    for (const Case& c : cases) {
        auto owned = std::make_unique<RecordingNotices>();
        RecordingNotices* notices = owned.get();
        Item item("clear-mac", "", std::move(owned), false);
        item.pastTheReveal();
        ASSERT_EQ(notices->shown.size(), 1u) << c.name;
        EXPECT_EQ(
            notices->shown[0].toStdString(),
            "The menu bar icon hides while all is clear|Framewell keeps watching, and its menu bar icon "
            "comes back by itself when something needs a look. To open Framewell before then, open it "
            "again from Applications.|Always Show Icon|OK");
        EXPECT_TRUE(item.icon->isShown()) << "the icon stays while the note waits for an answer";
        EXPECT_FALSE(item.item->hint() && item.item->hint()->isVisible());

        notices->pending(c.answer);
        item.fixture.mainQueue->runDue();
        EXPECT_EQ(item.fixture.engine->quietWhenClear(), c.quietAfter) << c.name;
        EXPECT_EQ(item.icon->isShown(), c.iconAfter) << c.name;
        EXPECT_EQ(item.item->hint() && item.item->hint()->isVisible(), c.windowAfter) << c.name;
        EXPECT_EQ(item.fixture.engine->firstRunHintShown(), !c.windowAfter) << c.name;
    }

    for (bool clicked : {false, true}) {
        auto owned = std::make_unique<RecordingNotices>();
        RecordingNotices* notices = owned.get();
        Item item("clear-mac", "", std::move(owned), !clicked);
        if (clicked) {
            // A StatusNotifier host names the point of a click on the icon, at the left of a top panel.
            item.icon->onActivated({.click = TrayIcon::Click::primary, .at = QPoint(40, 10)});
            item.item->panel()->hide();
        } else {
            item.icon->where = QRect(500, 0, 22, 22); // on the offscreen platform's one screen, 800 wide
        }
        item.pastTheReveal();
        EXPECT_TRUE(notices->shown.empty()) << clicked;
        ASSERT_NE(item.item->hint(), nullptr);
        EXPECT_TRUE(item.item->hint()->isVisible());
        const QRect note = item.item->hint()->geometry();
        const int x = clicked ? 40 : 511;
        EXPECT_TRUE(note.left() <= x && x <= note.right()) << clicked << ": beside the icon";
    }
}

// A machine that needs a look never hides the icon, so no hint is due.
TEST(FirstRunHint, NoHintWhileTheIconStays) {
    Item item("watch-mac");
    item.pastTheReveal();
    EXPECT_EQ(item.item->hint(), nullptr);
    EXPECT_TRUE(item.icon->isShown());
    EXPECT_EQ(item.fixture.settingsText(), "<absent>");
}

QStringList texts(const QList<TrayIcon::MenuEntry>& menu) {
    QStringList all;
    for (const TrayIcon::MenuEntry& entry : menu) {
        all << entry.text;
    }
    return all;
}

// The menu the icon shows, and what each entry does.
TEST(TrayMenu, EveryEntryDoesWhatItSays) {
    Item item("blocking-mac");
    EXPECT_EQ(texts(item.icon->menu), (QStringList{"Open Framewell", "Check now", "Copy report", "",
                                                   "Notify me when something starts capturing",
                                                   "About Framewell", "", "Quit Framewell"}));
    int opened = 0, about = 0, quit = 0;
    item.item->onOpenWindow = [&] { ++opened; };
    item.item->onAbout = [&] { ++about; };
    item.item->onQuitApplication = [&] { ++quit; };

    std::size_t scans = item.fixture.scans->pendingCount();
    item.icon->onMenuEntry(1); // Check now
    EXPECT_EQ(item.fixture.scans->pendingCount(), scans + 1);
    item.icon->onMenuEntry(2); // Copy report
    ASSERT_TRUE(item.fixture.clipboard->contents());
    EXPECT_EQ(item.fixture.clipboard->contents()->rfind("Framewell Report (", 0), 0u);
    item.icon->onMenuEntry(3); // a separator does nothing
    item.icon->onMenuEntry(0);
    item.icon->onMenuEntry(5);
    item.icon->onMenuEntry(7);
    EXPECT_EQ(std::tie(opened, about, quit), std::make_tuple(1, 1, 1));
}

// The notifications' check box shows the setting, turns it off and on, saved with the others, and follows
// an edit of the settings file.
TEST(TrayMenu, TheNotificationsCheckBoxIsTheSetting) {
    Item item("blocking-mac", R"({"mine": 1})");
    const int notify = 4;
    EXPECT_EQ(item.icon->menu[notify].checked, true) << "on when the settings do not say";
    item.icon->onMenuEntry(notify);
    item.fixture.settle();
    EXPECT_EQ(item.icon->menu[notify].checked, false);
    EXPECT_FALSE(item.fixture.engine->notifyWhenCapturing());
    EXPECT_NE(item.fixture.settingsText().find("\"framewell.notifyWhenCapturing\": false"), std::string::npos)
        << item.fixture.settingsText();
    EXPECT_NE(item.fixture.settingsText().find("\"mine\": 1"), std::string::npos);

    item.fixture.writeSettings(R"({"framewell.notifyWhenCapturing": true})");
    item.fixture.mainQueue->advance(5);
    item.fixture.settle();
    EXPECT_EQ(item.icon->menu[notify].checked, true) << "the file edited by hand";
}

// The menu's Copy report happens with no window of ours in sight: a brief notice says it was copied (or
// that the clipboard did not take it); a desktop without notices gets a tooltip beside the icon.
TEST(FramewellTrayItem, TheMenusCopyReportSaysWhatItDid) {
    auto owned = std::make_unique<RecordingNotices>();
    RecordingNotices* notices = owned.get();
    Item t("blocking-mac", "", std::move(owned));
    t.item->chooseMenuEntry(TrayMenuAction::copyReport);
    EXPECT_EQ(notices->flashed,
              QStringList{"Report copied|The plain-text report is on the clipboard, ready to paste."});
    ASSERT_TRUE(t.fixture.clipboard->contents());
    EXPECT_EQ(t.fixture.clipboard->contents()->rfind("Framewell Report (", 0), 0u);
    EXPECT_FALSE(QToolTip::isVisible());

    t.fixture.clipboard->setFailWrites(true);
    t.item->chooseMenuEntry(TrayMenuAction::copyReport);
    ASSERT_EQ(notices->flashed.size(), 2);
    EXPECT_TRUE(notices->flashed[1].startsWith("Report not copied|")) << "never a failure told as done";

    t.fixture.clipboard->setFailWrites(false);
    notices->flashAnswer = false;
    t.item->chooseMenuEntry(TrayMenuAction::copyReport);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), "Report copied");
    QToolTip::hideText();
}

} // namespace
} // namespace framewell
