#include "TestDesktop.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>

namespace framewell {
namespace {

using testing::Spawned;
using testing::TestDesktop;
using namespace std::chrono_literals;

// The bounding box of the tray icon's glyph: the pixels of the host's strip (top right; the root window
// around it is black) that stand out from the strip's own colour.
std::optional<QRect> trayIconPixels(const QImage& shot) {
    std::map<QRgb, int> counts;
    QRect region(shot.width() - 300, 0, 300, 32);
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

struct Session {
    Session() {
        std::string pattern = (std::filesystem::temp_directory_path() / "framewell-e2e-XXXXXX").string();
        home = mkdtemp(pattern.data());
        std::filesystem::create_directories(home / "run");
        ::chmod((home / "run").c_str(), 0700);
        std::filesystem::create_directories(home / "config");
        std::filesystem::create_directories(artifacts);
    }
    ~Session() {
        app.reset();
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
    }
    std::vector<std::string> env(const TestDesktop& desktop) const {
        return {desktop.displayEnv(), "XDG_RUNTIME_DIR=" + (home / "run").string(),
                "XDG_CONFIG_HOME=" + (home / "config").string(), "QT_QPA_PLATFORM=xcb", "WAYLAND_DISPLAY="};
    }
    std::string log(const std::string& name) const { return (artifacts / name).string(); }

    std::filesystem::path home;
    std::filesystem::path artifacts = FRAMEWELL_ARTIFACTS_DIR;
    std::optional<Spawned> app;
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
    TestDesktop desktop;
    std::string why;
    if (!desktop.startServer(why) || !desktop.startTray(why)) {
        GTEST_SKIP() << why;
    }
    Session session;
    std::string machine = std::string(FRAMEWELL_SOURCE_DIR) + "/tests/data/machines/blocking-mac";
    session.app = Spawned::start({FRAMEWELL_BINARY, "--simulate", machine}, session.env(desktop),
                                 session.log("e2e-app.log"));
    ASSERT_TRUE(session.app);

    // The icon docks and draws itself.
    std::optional<QRect> icon;
    ASSERT_TRUE(
        TestDesktop::waitFor([&] { return (icon = trayIconPixels(desktop.screenshot())).has_value(); }, 15s))
        << "no tray icon pixels; see e2e-app.log";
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
    EXPECT_EQ(panel->geometry.width(), 382);
    EXPECT_GT(panel->geometry.top(), icon->top());
    EXPECT_LE(panel->geometry.right(), 1023);
    // Wait for the first scan to be drawn (the panel grows to hold the cards), then keep a picture.
    TestDesktop::waitFor([&] { return (panel = panelOf(desktop)) && panel->geometry.height() > 450; }, 5s);
    std::this_thread::sleep_for(300ms);
    desktop.screenshot().save(QString::fromStdString(session.log("e2e-panel.png")));
    QRect panelArea = panel->geometry;
    int loomButton = firstQuitButtonWidth(desktop.screenshot(), panelArea);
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
    desktop.screenshot().save(QString::fromStdString(session.log("e2e-after-quit.png")));

    // Escape closes the panel; a click opens it again.
    desktop.run({"xdotool", "key", "Escape"});
    EXPECT_TRUE(TestDesktop::waitFor([&] { return !panelOf(desktop); }, 5s));
    std::this_thread::sleep_for(500ms);
    clickIcon();
    ASSERT_TRUE(TestDesktop::waitFor([&] { return panelOf(desktop).has_value(); }, 5s));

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
    EXPECT_NE(clipboard.find("\nStatus: Display Mirroring is turned on\n"), std::string::npos) << clipboard;
    EXPECT_NE(clipboard.find("\n- DisplayLink Manager ("), std::string::npos) << clipboard;
    EXPECT_EQ(clipboard.find("\n- Loom ("), std::string::npos) << clipboard;

    // A second launch hands the running one a reopen request and leaves.
    desktop.run({"xdotool", "key", "Escape"});
    auto second = Spawned::start({FRAMEWELL_BINARY}, session.env(desktop), session.log("e2e-second.log"));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->wait(10s), std::optional<int>(0));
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
    if (results) {
        EXPECT_EQ(results->geometry.size(), QSize(380, 620));
    }
    std::this_thread::sleep_for(300ms);
    desktop.screenshot().save(QString::fromStdString(session.log("e2e-results.png")));
    EXPECT_TRUE(session.app->running());
}

} // namespace
} // namespace framewell
