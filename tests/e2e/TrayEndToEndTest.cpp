#include "Session.h"
#include "TestDesktop.h"
#include "tests/desktop/NotificationServer.h"
#include "tests/desktop/PrivateBus.h"
#include "tests/support/CommandRun.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>

namespace framewell {
namespace {

using testing::Session;
using testing::TestDesktop;
using namespace std::chrono_literals;

// The bounding box of the tray icon's glyph: the pixels of the host's strip (at the right of the top or
// the bottom edge; the root window around it is black) that stand out from the strip's own colour.
std::optional<QRect> trayIconPixels(const QImage& shot, bool bottom = false) {
    std::map<QRgb, int> counts;
    QRect region(shot.width() - 300, bottom ? shot.height() - 32 : 0, 300, 32);
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x) {
            QRgb c = shot.pixel(x, y) & 0xFFFFFF;
            if (c != 0) {
                ++counts[c];
            }
        }
    }
    if (counts.empty()) {
        return std::nullopt;
    }
    QRgb strip = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
                     return a.second < b.second;
                 })->first;
    int stripGrey = qGray(strip);
    QRect box;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x) {
            QRgb c = shot.pixel(x, y) & 0xFFFFFF;
            if (c != 0 && std::abs(qGray(c) - stripGrey) > 90) {
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    return box.isEmpty() ? std::nullopt : std::optional<QRect>(box);
}

// The width of the topmost filled grey button in `area`: the first card's quit button (the prominent
// style in the secondary colour), measured along its first long uniform row.
int firstQuitButtonWidth(const QImage& shot, const QRect& area) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
        int run = 0;
        QRgb runColour = 0;
        for (int x = area.left(); x <= area.right(); ++x) {
            QRgb c = shot.pixel(x, y);
            bool grey = qRed(c) == qGreen(c) && qGreen(c) == qBlue(c) && qRed(c) > 60 && qRed(c) < 160;
            if (grey && (run == 0 || c == runColour)) {
                runColour = c;
                ++run;
            } else {
                if (run >= 40) {
                    return run;
                }
                run = grey ? 1 : 0;
                runColour = c;
            }
        }
        if (run >= 40) {
            return run;
        }
    }
    return 0;
}

// How long each step took, for the run's log and the test report.
class Steps {
public:
    void done(const char* step) {
        auto now = std::chrono::steady_clock::now();
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - last_).count();
        last_ = now;
        std::printf("  %-44s %5lld ms\n", step, static_cast<long long>(ms));
        ::testing::Test::RecordProperty(step, std::to_string(ms));
    }

private:
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

std::optional<TestDesktop::TopWindow> panelOf(const TestDesktop& desktop) {
    for (const auto& w : desktop.windowsTitled("Framewell")) {
        if (w.overrideRedirect) {
            return w;
        }
    }
    return std::nullopt;
}

TEST(TrayEndToEnd, BlockingMachineFromTheTrayIconToTheClipboardAndBack) {
    Steps steps;
    TestDesktop desktop;
    std::string why;
    if (!desktop.startServer(why) || !desktop.startTray(why)) {
        GTEST_SKIP() << why;
    }
    steps.done("Xvfb and trayer up");
    Session session;
    std::string machine = std::string(FRAMEWELL_SOURCE_DIR) + "/tests/data/machines/blocking-mac";
    session.app = session.launch({"--simulate", machine}, session.env(desktop), "e2e-app.log");
    ASSERT_TRUE(session.app);

    // The icon docks and draws itself.
    std::optional<QRect> icon;
    ASSERT_TRUE(
        TestDesktop::waitFor([&] { return (icon = trayIconPixels(desktop.screenshot())).has_value(); }, 15s))
        << "no tray icon pixels; see e2e-app.log";
    steps.done("start to the icon drawn in the tray");
    EXPECT_GE(icon->width(), 8);
    EXPECT_GE(icon->height(), 6);
    QPoint click = icon->center();
    auto clickIcon = [&] {
        desktop.run(
            {"xdotool", "mousemove", std::to_string(click.x()), std::to_string(click.y()), "click", "1"});
    };

    // A click opens the panel under the icon.
    clickIcon();
    std::optional<TestDesktop::TopWindow> panel;
    ASSERT_TRUE(TestDesktop::waitFor([&] { return (panel = panelOf(desktop)).has_value(); }, 5s));
    steps.done("click to the panel mapped");
    EXPECT_EQ(panel->geometry.width(), 382);
    EXPECT_GT(panel->geometry.top(), icon->top());
    EXPECT_LE(panel->geometry.right(), 1023);
    // Wait for the first scan to be drawn (the panel grows to hold the cards), then keep a picture.
    TestDesktop::waitFor([&] { return (panel = panelOf(desktop)) && panel->geometry.height() > 450; }, 5s);
    steps.done("panel mapped to the scan's cards drawn");
    const QImage drawn = desktop.settledScreenshot();
    drawn.save(QString::fromStdString(session.artifact("e2e-panel.png")));
    QRect panelArea = panel->geometry;
    int loomButton = firstQuitButtonWidth(drawn, panelArea);
    EXPECT_GT(loomButton, 40) << "no quit button drawn";

    // Keyboard: the panel holds the focus; Tab reaches the refresh button, then the first card's quit
    // button ("Quit Loom"). The card goes with the scan the engine makes a second later, and the
    // first card is then DisplayLink Manager's, with its much wider "Quit DisplayLink Manager".
    desktop.run({"xdotool", "key", "Tab", "Tab", "space"});
    int firstButton = 0;
    EXPECT_TRUE(TestDesktop::waitFor(
        [&] {
            return (firstButton = firstQuitButtonWidth(desktop.screenshot(), panelArea)) > loomButton + 40;
        },
        10s))
        << "the Loom card did not go: first quit button " << firstButton << " wide, Loom's was "
        << loomButton;
    steps.done("keyboard quit to the card gone (1 s rescan)");
    desktop.screenshot().save(QString::fromStdString(session.artifact("e2e-after-quit.png")));

    // Escape closes the panel; a click opens it again.
    desktop.run({"xdotool", "key", "Escape"});
    EXPECT_TRUE(TestDesktop::waitFor([&] { return !panelOf(desktop); }, 5s));
    steps.done("Escape to the panel closed");
    clickIcon(); // at once: only a click on the icon holds back the next one
    std::optional<TestDesktop::TopWindow> reopened;
    ASSERT_TRUE(TestDesktop::waitFor([&] { return (reopened = panelOf(desktop)).has_value(); }, 5s));
    steps.done("reopen click to the panel mapped");

    // Backwards from the panel: Quit, then Copy report.
    desktop.run({"xdotool", "key", "shift+Tab", "shift+Tab", "space"});
    std::string clipboard;
    EXPECT_TRUE(TestDesktop::waitFor(
        [&] {
            clipboard = desktop.run({"xclip", "-o", "-selection", "clipboard"});
            return clipboard.rfind("Framewell Report (", 0) == 0;
        },
        5s))
        << clipboard;
    steps.done("keyboard Copy report to the clipboard read");
    EXPECT_NE(clipboard.find("\nStatus: Display Mirroring is turned on\n"), std::string::npos) << clipboard;
    EXPECT_NE(clipboard.find("\n- DisplayLink Manager ("), std::string::npos) << clipboard;
    EXPECT_EQ(clipboard.find("\n- Loom ("), std::string::npos) << clipboard;

    // A second launch hands the running one a reopen request and leaves.
    desktop.run({"xdotool", "key", "Escape"});
    auto second = session.launch({}, session.env(desktop), "e2e-second.log");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->waitForExit(10s), std::optional<int>(0));
    steps.done("second launch to its exit");
    std::optional<TestDesktop::TopWindow> results;
    EXPECT_TRUE(TestDesktop::waitFor(
        [&] {
            for (const auto& w : desktop.windowsTitled("Framewell")) {
                if (!w.overrideRedirect) {
                    results = w;
                }
            }
            return results.has_value();
        },
        5s));
    steps.done("its exit to the results window mapped");
    if (results && reopened) {
        // As tall as what it shows, as the panel is (the panel has a border of 1 around the same view).
        EXPECT_EQ(results->geometry.width(), 380);
        EXPECT_NEAR(results->geometry.height(), reopened->geometry.height() - 2, 2);
    }
    desktop.settledScreenshot().save(QString::fromStdString(session.artifact("e2e-results.png")));
    EXPECT_TRUE(session.app->running());

    // The window's close key.
    desktop.run({"xdotool", "key", "ctrl+w"});
    EXPECT_TRUE(TestDesktop::waitFor(
        [&] {
            for (const auto& w : desktop.windowsTitled("Framewell")) {
                if (!w.overrideRedirect) {
                    return false;
                }
            }
            return true;
        },
        5s))
        << "Ctrl+W did not close the results window";
    steps.done("Ctrl+W to the results window closed");
    EXPECT_TRUE(session.app->running());
}

TEST(TrayEndToEnd, OnAScaledShortScreenThePanelKeepsAboveABottomTrayWithItsFooter) {
    // 1600x1000 at scale 2: 500 logical pixels high, less than the panel wants for these findings.
    Steps steps;
    TestDesktop desktop;
    std::string why;
    if (!desktop.startServer(why, "1600x1000") || !desktop.startTray(why, std::nullopt, "bottom")) {
        GTEST_SKIP() << why;
    }
    steps.done("Xvfb and trayer up");
    Session session;
    std::string machine = std::string(FRAMEWELL_SOURCE_DIR) + "/tests/data/machines/many-findings";
    auto env = session.env(desktop);
    env.push_back("QT_SCALE_FACTOR=2");
    session.app = session.launch({"--simulate", machine}, env, "e2e-scaled-app.log");
    ASSERT_TRUE(session.app);

    std::optional<QRect> icon;
    ASSERT_TRUE(TestDesktop::waitFor(
        [&] { return (icon = trayIconPixels(desktop.screenshot(), true)).has_value(); }, 15s))
        << "no tray icon pixels; see e2e-scaled-app.log";
    steps.done("start to the icon drawn in a bottom tray at scale 2");
    desktop.run({"xdotool", "mousemove", std::to_string(icon->center().x()),
                 std::to_string(icon->center().y()), "click", "1"});
    std::optional<TestDesktop::TopWindow> panel;
    // The first scan's cards make it as tall as the room allows.
    ASSERT_TRUE(TestDesktop::waitFor(
        [&] { return (panel = panelOf(desktop)) && panel->geometry.height() > 800; }, 5s))
        << (panel ? panel->geometry.height() : 0);
    steps.done("click to the panel drawn");
    QImage shot = desktop.settledScreenshot();
    shot.save(QString::fromStdString(session.artifact("e2e-scaled-panel.png")));
    const QRect& placed = panel->geometry;
    EXPECT_EQ(placed.width(), 2 * 382);
    EXPECT_GE(placed.top(), 0);
    EXPECT_LT(placed.bottom(), shot.height() - 32) << "the panel covers the tray bar";
    // The footer's Quit, grey text at the panel's bottom right, is on screen.
    int footerInk = 0;
    for (int y = placed.bottom() - 60; y < placed.bottom(); ++y) {
        for (int x = placed.right() - 80; x < placed.right(); ++x) {
            footerInk += qGray(shot.pixel(x, y)) < 200 ? 1 : 0;
        }
    }
    EXPECT_GT(footerInk, 20) << "no footer drawn at the panel's bottom";
}

// A right click on the XEmbed icon opens its menu; its entries work from the keyboard as from the mouse:
// Copy report puts the report on the clipboard, byte for byte what --report prints for the machine, and the
// desktop's notification service says so; About Framewell opens the About box.
TEST(TrayEndToEnd, RightClickOpensTheMenuWhoseEntriesWork) {
    TestDesktop desktop;
    std::string why;
    if (!desktop.startServer(why) || !desktop.startTray(why, 0x202020)) {
        GTEST_SKIP() << why;
    }
    auto bus = testing::PrivateBus::start("", why);
    ASSERT_TRUE(bus) << why;
    const std::string display = desktop.displayEnv().substr(std::string("DISPLAY=").size());
    auto notifications = testing::NotificationServer::start(display, bus->address(), why);
    if (!notifications) {
        GTEST_SKIP() << why;
    }
    Session session;
    std::string machine = std::string(FRAMEWELL_SOURCE_DIR) + "/tests/data/machines/linux-mirrored";
    std::vector<std::string> env = session.env(desktop);
    env.push_back("DBUS_SESSION_BUS_ADDRESS=" + bus->address());
    session.app = session.launch({"--simulate", machine}, env, "e2e-menu-app.log");
    ASSERT_TRUE(session.app);
    std::optional<QRect> icon;
    ASSERT_TRUE(
        TestDesktop::waitFor([&] { return (icon = trayIconPixels(desktop.screenshot())).has_value(); }, 15s));
    // XEmbed takes a second press on the icon within the double-click time (the toolkit's 400 ms) for a
    // double click, which opens no menu: each right click here is a click of its own, as a user's is.
    std::optional<std::chrono::steady_clock::time_point> lastClick;
    auto openMenu = [&] {
        if (lastClick) {
            std::this_thread::sleep_until(*lastClick + 450ms);
        }
        QImage before = desktop.screenshot();
        desktop.run({"xdotool", "mousemove", std::to_string(icon->center().x()),
                     std::to_string(icon->center().y()), "click", "3"});
        lastClick = std::chrono::steady_clock::now();
        // The menu opens under the pointer: the screen below the tray changes.
        return TestDesktop::waitFor(
            [&] { return desktop.screenshot().copy(0, 40, 1024, 300) != before.copy(0, 40, 1024, 300); }, 5s);
    };

    ASSERT_TRUE(openMenu()) << "no menu on a right click";
    desktop.settledScreenshot().save(QString::fromStdString(session.artifact("e2e-tray-menu.png")));
    EXPECT_FALSE(panelOf(desktop)) << "a right click opens the menu, not the panel";
    desktop.run({"xdotool", "key", "Down", "Down", "Down", "Return"}); // Copy report
    std::string clipboard;
    EXPECT_TRUE(TestDesktop::waitFor(
        [&] {
            clipboard = desktop.run({"xclip", "-o", "-selection", "clipboard"});
            return clipboard.rfind("Framewell Report (", 0) == 0;
        },
        5s))
        << clipboard;
    // The same bytes as --report's, final line feed included; the first line is each scan's own time.
    testing::CommandRun report(FRAMEWELL_BINARY, {"--simulate", machine, "--report"},
                               {"XDG_CONFIG_HOME=" + (session.home / "config").string()});
    ASSERT_EQ(report.exitCode, 0);
    ASSERT_NE(clipboard.find('\n'), std::string::npos);
    EXPECT_EQ(clipboard.substr(clipboard.find('\n')), report.output.substr(report.output.find('\n')));
    EXPECT_TRUE(clipboard.ends_with(")\n")) << clipboard;
    // The notification: a window of the service's.
    EXPECT_TRUE(TestDesktop::waitFor(
        [&] {
            return !desktop.run({"xdotool", "search", "--onlyvisible", "--class", "xfce4-notifyd"}).empty();
        },
        5s))
        << "no notification said the report was copied";
    desktop.screenshot().save(QString::fromStdString(session.artifact("e2e-copied-notification.png")));
    // Gone again by itself, before the menu is looked for on the screen once more.
    EXPECT_TRUE(TestDesktop::waitFor(
        [&] {
            return desktop.run({"xdotool", "search", "--onlyvisible", "--class", "xfce4-notifyd"}).empty();
        },
        10s));

    ASSERT_TRUE(openMenu());
    // Past the notifications' check box.
    desktop.run({"xdotool", "key", "Down", "Down", "Down", "Down", "Down", "Return"}); // About Framewell
    EXPECT_TRUE(TestDesktop::waitFor([&] { return !desktop.windowsTitled("About Framewell").empty(); }, 5s));
    desktop.settledScreenshot().save(QString::fromStdString(session.artifact("e2e-about.png")));
    EXPECT_TRUE(session.app->running());
}

// Ctrl+Q in the results window, on this machine (not a simulated one), as soon as the window is up: the
// first scans may still be under way (the first reading of the process table waits half a second to
// measure the CPU), and the program still ends within 0.3 s, with status 0. On a session bus of its own,
// as a desktop session has one.
TEST(TrayEndToEnd, CtrlQEndsTheProgramAtOnceAlsoWhileItScans) {
    TestDesktop desktop;
    std::string why;
    if (!desktop.startServer(why) || !desktop.startWindowManager(why) || !desktop.startTray(why)) {
        GTEST_SKIP() << why;
    }
    auto bus = testing::PrivateBus::start("", why);
    ASSERT_TRUE(bus) << why;
    Session session;
    auto env = session.env(desktop);
    env.push_back("DBUS_SESSION_BUS_ADDRESS=" + bus->address());
    for (int run = 0; run < 3; ++run) {
        const std::string log = "e2e-quit-" + std::to_string(run) + ".log";
        session.app = session.launch({"--show-results"}, env, log);
        ASSERT_TRUE(session.app);
        std::optional<TestDesktop::ManagedWindow> window;
        ASSERT_TRUE(TestDesktop::waitFor(
            [&] {
                window = desktop.managedWindow("Framewell", session.app->pid());
                return window && window->viewable && desktop.activeWindow() == window->id;
            },
            15s))
            << "no results window in front; see " << log;

        const auto pressed = std::chrono::steady_clock::now();
        desktop.run({"xdotool", "key", "ctrl+q"});
        const std::optional<int> status = session.app->waitForExit(5s);
        const auto took = std::chrono::steady_clock::now() - pressed;
        std::printf(
            "  run %d: %lld ms from the key to the exit\n", run,
            static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
        EXPECT_EQ(status, std::optional<int>(0)) << "see " << log;
        EXPECT_LT(took, 300ms) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count()
                               << " ms from the key to the exit; see " << log;
    }
}

} // namespace
} // namespace framewell
