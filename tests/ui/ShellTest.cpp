#include "QtTestApp.h"
#include "RecordingTrayIcon.h"
#include "services/posix/ThreadSerialQueue.h"
#include "tests/engine/HangingChildProcesses.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/TemporaryFolder.h"
#include "ui/shell/FramewellApp.h"
#include "ui/shell/FramewellAppDelegate.h"
#include "ui/shell/FramewellTrayItem.h"
#include "ui/shell/PopoverPanel.h"
#include "ui/shell/ResultsWindow.h"
#include "ui/viewmodel/PanelPlacement.h"
#include "ui/widgets/ActionButton.h"
#include "ui/widgets/DisclosureHeader.h"
#include "ui/widgets/FindingCard.h"
#include "ui/widgets/FindingsArea.h"
#include "ui/widgets/FooterControls.h"
#include "ui/widgets/HeaderBar.h"
#include "ui/widgets/MutedGroup.h"
#include "ui/widgets/PopoverView.h"
#include "ui/widgets/TextLabel.h"
#include "ui/widgets/TipsGroup.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace framewell {
namespace {

using testing::EngineHarness;
using testing::qtApp;
using testing::RecordingTrayIcon;

// The tray item on a desktop without a tray: the icon's wanted state still shows in its visibility,
// tooltip and icon.
struct Tray {
    explicit Tray(const std::string& machine) : fixture(machine) {
        qtApp();
        fixture.create();
        item = std::make_unique<FramewellTrayItem>(fixture.engine, fixture.mainQueue,
                                                   std::make_unique<RecordingTrayIcon>(TrayIcon::Host::none));
        item->onNoTrayHost = [this] { ++noHost; };
        fixture.settle();
    }
    EngineHarness fixture;
    std::unique_ptr<FramewellTrayItem> item;
    int noHost = 0;
};

TEST(FramewellTrayItem, HiddenWhenClearOnlyAfterTheStartUpReveal) {
    Tray clear("clear-mac");
    EXPECT_TRUE(clear.item->trayIcon().isShown());
    EXPECT_EQ(clear.item->trayIcon().toolTip(), "Framewell: No obvious Mac display issue found");
    clear.fixture.mainQueue->advance(60);
    clear.fixture.settle();
    EXPECT_FALSE(clear.item->trayIcon().isShown());
    clear.fixture.engine->setQuietWhenClear(false);
    clear.fixture.mainQueue->runDue();
    EXPECT_TRUE(clear.item->trayIcon().isShown());

    Tray watch("watch-mac");
    watch.fixture.mainQueue->advance(60);
    watch.fixture.settle();
    EXPECT_TRUE(watch.item->trayIcon().isShown());
    EXPECT_EQ(watch.item->shownModel()->symbol, "eye.trianglebadge.exclamationmark");
}

TEST(FramewellTrayItem, AMachineWhoseProcessListCannotBeReadIsNeverHiddenAsClear) {
    Tray t("ps-cannot-start");
    t.fixture.mainQueue->advance(60);
    t.fixture.settle();
    EXPECT_TRUE(t.item->trayIcon().isShown()) << "hide-when-clear is on, but nothing was looked at";
    EXPECT_EQ(t.item->trayIcon().toolTip(), "Framewell: Could not read the list of running apps");
    EXPECT_EQ(t.item->shownModel()->symbol, "eye.trianglebadge.exclamationmark");
}

// A Mac whose system profiler could not start: not hidden as clear, and the tooltip says which check could
// not run.
TEST(FramewellTrayItem, ADisplayCheckThatCouldNotRunIsNeverHiddenAsClear) {
    testing::TemporaryFolder machine;
    std::filesystem::copy(testing::EngineHarness::machinePath("clear-mac"), machine.path(),
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove(machine / "system_profiler.txt");
    Tray t(machine.path().string());
    t.fixture.mainQueue->advance(60);
    t.fixture.settle();
    EXPECT_TRUE(t.item->trayIcon().isShown())
        << "hide-when-clear is on, but the displays were not all checked";
    EXPECT_EQ(t.item->trayIcon().toolTip(), "Framewell: Could not check for virtual displays");
    EXPECT_EQ(t.item->shownModel()->symbol, "eye.trianglebadge.exclamationmark");
}

TEST(FramewellTrayItem, BlockingIconCarriesTheCount) {
    Tray t("blocking-mac");
    ASSERT_TRUE(t.item->shownModel().has_value());
    EXPECT_EQ(t.item->shownModel()->count, "4"); // two apps and two display issues; standby not counted
    // The design's label, then what the number counts.
    EXPECT_EQ(
        t.item->trayIcon().toolTip(),
        "Framewell: Display Mirroring is turned on\n4 on the icon: 2 display problems and 2 apps to check");
    EXPECT_FALSE(t.item->trayIcon().icon().isNull());
}

TEST(FramewellTrayItem, WithoutATrayHostTheResultsWindowIsAskedForAfterAWhile) {
    Tray t("clear-mac");
    t.fixture.mainQueue->advance(FramewellTrayItem::hostWaitSeconds - 0.5);
    EXPECT_EQ(t.noHost, 0);
    t.fixture.mainQueue->advance(0.5);
    EXPECT_EQ(t.noHost, 1);
}

TEST(FramewellTrayItem, ClickOpensThePanelASecondClickClosesItAndTheViewIsKept) {
    Tray t("blocking-mac");
    t.item->togglePanel();
    PopoverPanel* panel = t.item->panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    PopoverView* view = panel->view();
    t.item->togglePanel();
    EXPECT_FALSE(panel->isVisible());
    t.item->togglePanel(); // the click that closed it comes in at once: ignored
    EXPECT_FALSE(panel->isVisible());
    QTest::qWait(400);
    t.item->togglePanel();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->view(), view);
    EXPECT_EQ(panel->width(), PopoverView::fixedWidth + 2);
}

// Only a close that a click on the icon made holds back the next click: after Escape, or the popup's
// press outside that lands elsewhere than on the icon, the icon opens the panel at once.
TEST(FramewellTrayItem, OnlyACloseByTheIconHoldsBackTheNextClick) {
    Tray t("blocking-mac");
    t.item->togglePanel();
    PopoverPanel* panel = t.item->panel();
    ASSERT_TRUE(panel->isVisible());
    QTest::keyClick(panel->view(), Qt::Key_Escape);
    ASSERT_FALSE(panel->isVisible());
    t.item->togglePanel();
    EXPECT_TRUE(panel->isVisible()) << "the click after Escape was taken for the one that closed it";

    // The popup's own press outside it: on the icon it is the click that closes it, elsewhere not.
    const QRect icon(600, 0, 22, 22);
    auto pressAt = [&](QPoint global) {
        panel->openAt(icon);
        ASSERT_TRUE(panel->isVisible());
        QPoint local = panel->mapFromGlobal(global);
        ASSERT_FALSE(panel->rect().contains(local));
        QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(panel, &press);
        ASSERT_FALSE(panel->isVisible());
    };
    pressAt(panel->geometry().bottomLeft() + QPoint(-200, 40));
    EXPECT_FALSE(panel->closedByIconMomentsAgo());
    pressAt(icon.center());
    EXPECT_TRUE(panel->closedByIconMomentsAgo());
}

TEST(PopoverPanel, ShortensItsFindingsToTheRoomBelowTheIconAndKeepsTheFooterOnScreen) {
    Tray t("many-findings");
    PopoverPanel panel(t.fixture.engine, t.fixture.mainQueue);
    QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // An icon just above the middle of the screen: the panel opens below it with less room than it wants.
    QRect icon(area.right() - 40, area.center().y() - 60, 22, 22);
    panel.openAt(icon);
    t.fixture.settle();
    PopoverView* view = panel.view();
    ASSERT_GT(view->preferredHeight(), area.bottom() - icon.bottom());
    EXPECT_EQ(panel.y(), icon.bottom() + 1 + PanelPlacement::gap);
    EXPECT_EQ(panel.geometry().bottom(), area.bottom());
    QWidget* footer = view->footer();
    EXPECT_LE(footer->mapTo(&panel, QPoint(0, footer->height())).y(), panel.height());
    EXPECT_LT(view->scrollArea()->height(), PopoverView::scrollMaxHeight);
    EXPECT_TRUE(static_cast<FindingsArea*>(view->scrollArea())->scrollIndicator()->isVisibleTo(view));

    // A new snapshot with one finding less keeps it to the room it has.
    t.fixture.machine->send(4410, 9); // Loom
    t.fixture.engine->refresh();
    t.fixture.settle();
    EXPECT_EQ(panel.geometry().bottom(), area.bottom());

    // Opened from an icon at the top, it has room for all it wants again.
    panel.hide();
    panel.openAt(QRect(area.right() - 40, area.top(), 22, 22));
    t.fixture.settle();
    EXPECT_EQ(view->scrollArea()->height(), PopoverView::scrollMaxHeight);
    EXPECT_EQ(panel.height(), view->preferredHeight() + 2);
}

TEST(PopoverPanel, PlacedByTheWindowSystemItNeverGrowsWhileOpenAndFitsAgainAtTheNextOpening) {
    EngineHarness fixture("watch-mac");
    qtApp();
    fixture.create();
    PopoverPanel panel(fixture.engine, fixture.mainQueue);
    std::vector<int> screens;
    for (QScreen* screen : QGuiApplication::screens()) {
        screens.push_back(screen->availableGeometry().height());
    }
    // Before the first scan it takes all the room the findings may need, and shrinks to what they need.
    panel.openAt(std::nullopt, false);
    ASSERT_TRUE(panel.isPlacedByWindowSystem());
    EXPECT_EQ(panel.height(), PanelPlacement::placedHeight(screens, 1 << 20, 0));
    fixture.settle();
    PopoverView* view = panel.view();
    EXPECT_EQ(panel.height(), view->preferredHeight());

    // Opened with less to show, it grows while open only up to the height it was placed with: the
    // unmuted findings return to a panel that scrolls them.
    fixture.engine->setMutedNames({"zoom.us", "OBS Studio"});
    fixture.engine->refresh();
    fixture.settle();
    panel.hide();
    panel.openAt(std::nullopt, false);
    fixture.settle();
    const int opened = panel.height();
    ASSERT_EQ(opened, view->preferredHeight());
    fixture.engine->setMutedNames({});
    fixture.engine->refresh();
    fixture.settle();
    ASSERT_GT(view->preferredHeight(), opened);
    EXPECT_EQ(panel.height(), opened);
    EXPECT_LE(view->footer()->mapTo(&panel, QPoint(0, view->footer()->height())).y(), panel.height());

    panel.hide();
    panel.openAt(std::nullopt, false);
    fixture.settle();
    EXPECT_EQ(panel.height(), view->preferredHeight());
}

// Records what the shell asks of the desktop.
struct RecordingActivation : DesktopActivation {
    LaunchContext launchContext() override { return {}; }
    void endOwnLaunch() override {}
    void bringForward(std::uint64_t window, const LaunchContext& context) override {
        brought.emplace_back(window, context);
    }
    std::vector<std::pair<std::uint64_t, LaunchContext>> brought;
};

struct Shell {
    // The delegate makes the engine, from the harness's services.
    explicit Shell(const std::string& machine = "clear-mac") : fixture(machine) {
        qtApp();
        delegate = std::make_unique<FramewellAppDelegate>(services());
        fixture.settle();
    }
    Services services() {
        Services services = fixture.services();
        services.desktopActivation = activation;
        return services;
    }
    EngineHarness fixture;
    std::shared_ptr<RecordingActivation> activation = std::make_shared<RecordingActivation>();
    std::unique_ptr<FramewellAppDelegate> delegate;
};

TEST(FramewellAppDelegate, ShowResultsFlagIsOneWholeExactArgument) {
    struct Case {
        QStringList arguments;
        bool opens;
    };
    const Case cases[] = {
        {{"framewell", "--show-results"}, true},    {{"framewell", "x", "--show-results", "y"}, true},
        {{"framewell", "--show-results=1"}, false}, {{"framewell", "--Show-Results"}, false},
        {{"framewell", "-show-results"}, false},    {{"framewell"}, false},
    };
    for (const auto& c : cases) {
        Shell shell;
        shell.delegate->applicationDidFinishLaunching(c.arguments);
        EXPECT_EQ(shell.delegate->results() != nullptr, c.opens) << c.arguments.join(' ').toStdString();
    }
}

TEST(FramewellAppDelegate, OneWindowReusedWithItsPlaceAndStateAndAFreshScanEachTime) {
    Shell shell;
    std::size_t before = shell.fixture.scans->pendingCount();
    EXPECT_TRUE(shell.delegate->applicationShouldHandleReopen());
    ResultsWindow* window = shell.delegate->results();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Framewell");
    EXPECT_EQ(window->width(), 380);
    EXPECT_EQ(window->height(), window->view()->preferredHeight());
    // The delegate asks for a scan, and so does the view as it comes on screen; one scan that reads the
    // machine after both serves them.
    EXPECT_EQ(shell.fixture.scans->pendingCount(), before + 1);

    shell.delegate->showResults();
    EXPECT_EQ(shell.delegate->results(), window);
    EXPECT_EQ(shell.fixture.scans->pendingCount(), before + 1) << "that scan is still to come";
    shell.fixture.settle();
    shell.delegate->showResults();
    EXPECT_EQ(shell.fixture.scans->pendingCount(), 1u) << "a fresh scan each time";

    window->move(40, 50);
    QPoint placed = window->pos();
    window->view()->findChild<QWidget*>(); // keep the view alive across the close
    PopoverView* view = window->view();
    window->close();
    EXPECT_FALSE(window->isVisible());
    shell.delegate->applicationShouldHandleReopen();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->pos(), placed); // not centred again
    EXPECT_EQ(window->view(), view);
}

TEST(FramewellAppDelegate, AReopenTakesTheWindowOutOfTheMinimisedStateAndHandsOnTheLaunchContext) {
    Shell shell;
    shell.delegate->showResults();
    ResultsWindow* window = shell.delegate->results();
    ASSERT_NE(window, nullptr);
    window->showMinimized();
    ASSERT_TRUE(window->isMinimized());

    const LaunchContext launch{.startupId = "launcher-1_TIME77", .timestamp = 77, .activationToken = {}};
    EXPECT_TRUE(shell.delegate->applicationShouldHandleReopen(launch));
    EXPECT_FALSE(window->isMinimized());
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(shell.activation->brought.size(), 2u);
    EXPECT_EQ(shell.activation->brought.back().first, static_cast<std::uint64_t>(window->winId()));
    EXPECT_EQ(shell.activation->brought.back().second, launch);
}

// The application quits while a scan waits for a tool that hangs: the delegate, which goes before main()
// returns, takes the scan thread with it. Left running, that thread would read the catalog while the
// static objects are destroyed.
TEST(FramewellAppDelegate, QuittingDuringAHangingScanEndsTheScanFirst) {
    Shell shell;
    auto hanging = std::make_shared<testing::HangingChildProcesses>();
    Services services = shell.services();
    services.machine.childProcesses = hanging;
    services.makeSerialQueue = [](const std::string&) { return std::make_unique<ThreadSerialQueue>(); };
    auto delegate = std::make_unique<FramewellAppDelegate>(services);
    ASSERT_TRUE(hanging->waitUntilHanging());

    const auto start = std::chrono::steady_clock::now();
    delegate.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(hanging->running(), 0) << "no scan runs once the delegate is gone";
}

// A launch that finds another instance running: it hands over with its own launch context and leaves,
// having asked the platform for nothing that lives on the toolkit's event loop, and leaves the end of its
// launch's notification to the running instance, which ends it with the window it brings forward.
TEST(FramewellApp, ALaterLaunchHandsOverBeforeAnythingOfTheToolkitIsMade) {
    struct Later final : SingleInstance {
        Role role() const override { return Role::later; }
        const std::string& note() const override { return note_; }
        int handOver(const LaunchContext& context) override {
            handedOver->push_back(context);
            return 0;
        }
        std::unique_ptr<Serving> serve(std::function<void(const LaunchContext&)>) override { return nullptr; }
        std::vector<LaunchContext>* handedOver;
        std::string note_;
    };
    struct Launching final : DesktopActivation {
        LaunchContext launchContext() override {
            return {.startupId = "launcher-2_TIME9", .timestamp = 9, .activationToken = {}};
        }
        void endOwnLaunch() override { ++ended; }
        void bringForward(std::uint64_t, const LaunchContext&) override {}
        int ended = 0;
    };
    std::vector<LaunchContext> handedOver;
    int toolkitAsks = 0;
    const TrayServices tray{
        .claimInstance =
            [&] {
                auto later = std::make_unique<Later>();
                later->handedOver = &handedOver;
                return later;
            },
        .makeMainQueue =
            [&] {
                ++toolkitAsks;
                return std::shared_ptr<MainQueue>();
            },
        .makeClipboard =
            [&] {
                ++toolkitAsks;
                return std::shared_ptr<Clipboard>();
            },
        .makeTrayIcon =
            [&](const QString&) {
                ++toolkitAsks;
                return std::unique_ptr<TrayIcon>();
            },
        .makeAppearance =
            [&](TrayAppearance::GlyphForPanel, const TrayIcon&) {
                ++toolkitAsks;
                return std::unique_ptr<TrayAppearance>();
            },
        .makeWindowSystem =
            [&] {
                ++toolkitAsks;
                return std::shared_ptr<WindowSystem>();
            },
        .makeNotices =
            [&] {
                ++toolkitAsks;
                return std::unique_ptr<DesktopNotices>();
            },
    };
    int argc = 1;
    char name[] = "framewell";
    char* argv[] = {name, nullptr};
    Services services;
    auto launching = std::make_shared<Launching>();
    services.desktopActivation = launching;
    EXPECT_EQ(FramewellApp::run(std::move(services), tray, argc, argv), 0);
    EXPECT_EQ(launching->ended, 0);
    ASSERT_EQ(handedOver.size(), 1u);
    EXPECT_EQ(handedOver[0],
              (LaunchContext{.startupId = "launcher-2_TIME9", .timestamp = 9, .activationToken = {}}));
    EXPECT_EQ(toolkitAsks, 0);
}

TEST(ResultsWindow, TheFooterStaysInTheWindowAndOnAShortScreenTheFindingsGiveWay) {
    Shell shell("many-findings");
    shell.delegate->showResults();
    shell.fixture.settle();
    ResultsWindow* window = shell.delegate->results();
    PopoverView* view = window->view();
    auto footerBottom = [&] {
        QWidget* footer = view->footer();
        return footer->mapTo(window, QPoint(0, footer->height())).y();
    };
    EXPECT_EQ(window->height(), view->preferredHeight());
    EXPECT_EQ(view->scrollArea()->height(), PopoverView::scrollMaxHeight);
    EXPECT_LE(footerBottom(), window->height());

    // 1600x1000 at scale 2 leaves 500 logical pixels, title bar included.
    window->fitInto(QRect(0, 0, 800, 500));
    shell.fixture.settle();
    EXPECT_LE(window->frameGeometry().height(), 500);
    EXPECT_LT(view->scrollArea()->height(), PopoverView::scrollMaxHeight - 100);
    EXPECT_LE(footerBottom(), window->height());
}

// The window is as tall as what it shows and follows it, with no empty band above or below, until the
// user sizes it: then it keeps that size, and a taller window shows more of the list, a wider one wider
// cards. It is never smaller than the header, the top of the list and the footer need.
TEST(ResultsWindow, AsTallAsItsContentUntilTheUserSizesIt) {
    Shell shell("blocking-mac");
    shell.delegate->showResults();
    shell.fixture.settle();
    ResultsWindow* window = shell.delegate->results();
    PopoverView* view = window->view();
    auto bandBelowFooter = [&] {
        QWidget* footer = view->footer();
        return window->height() - footer->mapTo(window, QPoint(0, footer->height())).y();
    };
    auto bandAboveHeader = [&] { return view->header()->mapTo(window, QPoint(0, 0)).y(); };
    EXPECT_EQ(window->height(), view->preferredHeight());
    EXPECT_LE(bandBelowFooter(), PopoverView::padding);
    EXPECT_LE(bandAboveHeader(), PopoverView::padding);
    EXPECT_EQ(window->minimumSize(), QSize(380, view->shortestHeight()));
    EXPECT_GT(window->maximumHeight(), 2000) << "the user may size it";

    // The tips closed and two apps muted: the list is shorter, and so is the window.
    const int before = window->height();
    view->tipsGroup()->header()->click();
    for (const char* id : {"Loom-4410", "DisplayLink Manager-3301"}) {
        view->findingCard(id)->muteButton()->click();
        shell.fixture.settle();
    }
    ASSERT_LT(view->preferredHeight(), before - 40);
    EXPECT_EQ(window->height(), view->preferredHeight());
    EXPECT_LE(bandBelowFooter(), PopoverView::padding);
    EXPECT_FALSE(window->sizedByUser());

    window->resize(520, 900); // the user drags a corner
    shell.fixture.settle();
    EXPECT_TRUE(window->sizedByUser());
    EXPECT_EQ(view->width(), 520);
    EXPECT_EQ(view->scrollArea()->width(), 520 - 2 * PopoverView::padding);
    EXPECT_LE(bandBelowFooter(), PopoverView::padding) << "the list takes the height";
    QWidget* section = view->scrollEntries().front(); // "DISPLAY & CABLE"
    EXPECT_EQ(section->height(), section->sizeHint().height()) << "the room is under the list, not in it";
    view->mutedGroup()->unmuteButton("Loom")->click();
    shell.fixture.settle();
    EXPECT_EQ(window->size(), QSize(520, 900)) << "the user's size is kept as the content changes";
    FindingCard* loom = view->findingCard("Loom-4410");
    ASSERT_NE(loom, nullptr);
    EXPECT_EQ(loom->width(), 520 - 2 * PopoverView::padding);
}

// A name too long for the card ends in "…" in the results window as in the panel; made wide enough, the
// window shows it whole, with no tooltip left over.
TEST(ResultsWindow, ANameCutToTheCardIsShownWholeOnceTheWindowHasRoom) {
    Shell shell("linux-mirrored");
    shell.delegate->showResults();
    shell.fixture.settle();
    ResultsWindow* window = shell.delegate->results();
    const std::string name = "com.dec05eba.gpu_screen_recorder_gtk.nightly_build";
    TextLabel* label = nullptr;
    for (TextLabel* l : window->view()->findingCard(name + "-4410")->findChildren<TextLabel*>()) {
        label = l->fullText().toStdString() == name ? l : label;
    }
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->text().endsWith(u'\u2026'));
    EXPECT_EQ(label->toolTip().toStdString(), name);
    window->resize(900, 700);
    shell.fixture.settle();
    EXPECT_EQ(label->text().toStdString(), name);
    EXPECT_TRUE(label->toolTip().isEmpty());
}

TEST(ResultsWindow, ThePlatformsKeysCopyScanCloseAndQuit) {
    Shell shell("blocking-mac");
    int quits = 0;
    shell.delegate->onQuitApplication = [&] { ++quits; };
    shell.delegate->showResults();
    shell.fixture.settle();
    ResultsWindow* window = shell.delegate->results();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QWidget* target = window->view()->footer()->copyButton();
    target->setFocus(Qt::TabFocusReason);

    QTest::keyClick(target, Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(shell.fixture.clipboard->contents().has_value());
    EXPECT_EQ(shell.fixture.clipboard->contents()->rfind("Framewell Report (", 0), 0u);
    EXPECT_EQ(window->view()->footer()->copyButton()->text(), "Copied!");

    std::size_t scans = shell.fixture.scans->pendingCount();
    QTest::keyClick(target, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(shell.fixture.scans->pendingCount(), scans + 1);

    QTest::keyClick(target, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quits, 1);

    for (auto [key, modifiers] :
         {std::pair(Qt::Key_W, Qt::ControlModifier), std::pair(Qt::Key_Escape, Qt::NoModifier)}) {
        shell.delegate->showResults();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window->view()->footer()->copyButton(), key, modifiers);
        EXPECT_FALSE(window->isVisible()) << QKeySequence(key | modifiers).toString().toStdString();
    }
}

} // namespace
} // namespace framewell
