// The tray app on a real Wayland desktop: sway with waybar's StatusNotifier tray, the app native on
// Wayland and on X11 through XWayland, clicked with a virtual pointer, read back with swaymsg, grim and
// wl-paste.
#include "tests/desktop/SwaySession.h"
#include "tests/support/WaitUntil.h"

#include <algorithm>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <QImage>
#include <QRect>
#include <thread>

namespace framewell {
namespace {

using namespace std::chrono_literals;
using testing::SwaySession;
using testing::waitUntil;
using json = nlohmann::json;

const std::string machines = std::string(FRAMEWELL_SOURCE_DIR) + "/tests/data/machines/";
constexpr QRgb barColour = 0x202020;
constexpr int barHeight = 30;

struct SwayWindow {
    int pid = 0;
    std::string title;
    std::string shell; // "xdg_shell" or "xwayland"
    QRect rect;        // with its title bar
    bool focused = false;
    bool urgent = false;
    std::string output;
};

class WaylandDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        std::string whyNot;
        // Under sway's default policy an activation only marks a window urgent; "smart" lets a window on
        // the visible workspace take the focus, as most desktops do.
        session_ =
            SwaySession::start({.bar = true, .swayConfig = {"focus_on_window_activation smart"}}, whyNot);
        if (!session_) {
            GTEST_SKIP() << "no Wayland desktop: " << whyNot;
        }
        config_ = session_->userFolder("app-config");
        // A keyboard for the whole test, as a desktop has: the headless seat has none, and a seat that
        // gains its first keyboard as a key is typed loses that key to the clients' new keyboard.
        keyboard_ = session_->launch({"/usr/bin/wtype", "-s", "600000"});
        std::filesystem::create_directories(FRAMEWELL_ARTIFACTS_DIR);
    }
    void TearDown() override {
        for (auto& app : apps_) {
            app->stop();
        }
        apps_.clear();
        if (keyboard_) {
            keyboard_->stop();
        }
        session_.reset();
    }

    // Starts the tray app in the session; its standard error goes to `log` in the artifacts.
    testing::ChildProcess* startApp(const std::vector<std::string>& arguments, std::vector<std::string> env,
                                    const std::string& log) {
        std::vector<std::string> argv = {FRAMEWELL_BINARY};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        env.push_back("XDG_CONFIG_HOME=" + config_.string());
        apps_.push_back(session_->launch(argv, env, artifact(log)));
        return apps_.back().get();
    }
    static std::string artifact(const std::string& name) {
        return std::string(FRAMEWELL_ARTIFACTS_DIR) + "/" + name;
    }

    std::vector<SwayWindow> windows() const {
        std::vector<SwayWindow> found;
        json tree = json::parse(session_->tree(), nullptr, false);
        std::function<void(const json&, const std::string&)> walk = [&](const json& node,
                                                                        std::string output) {
            if (node.value("type", "") == "output") {
                output = node.value("name", "");
            }
            if (node.contains("pid") && node["pid"].is_number()) {
                const json& r = node["rect"];
                found.push_back({.pid = node["pid"].get<int>(),
                                 .title = node.value("name", ""),
                                 .shell = node.value("shell", ""),
                                 .rect = QRect(r["x"].get<int>(), r["y"].get<int>(), r["width"].get<int>(),
                                               r["height"].get<int>()),
                                 .focused = node.value("focused", false),
                                 .urgent = node.value("urgent", false),
                                 .output = output});
            }
            for (const char* children : {"nodes", "floating_nodes"}) {
                if (node.contains(children)) {
                    for (const json& child : node[children]) {
                        walk(child, output);
                    }
                }
            }
        };
        if (!tree.is_discarded()) {
            walk(tree, "");
        }
        return found;
    }
    std::optional<SwayWindow> windowOf(int pid, const std::string& title = "Framewell") const {
        for (const SwayWindow& w : windows()) {
            if (w.pid == pid && w.title == title) {
                return w;
            }
        }
        return std::nullopt;
    }
    std::map<std::string, QRect> outputs() const {
        std::map<std::string, QRect> found;
        json list = json::parse(session_->run({"/usr/bin/swaymsg", "-r", "-t", "get_outputs"}).value_or("[]"),
                                nullptr, false);
        for (const json& o : list) {
            if (o.value("active", false)) {
                const json& r = o["rect"];
                found[o["name"]] = QRect(r["x"].get<int>(), r["y"].get<int>(), r["width"].get<int>(),
                                         r["height"].get<int>());
            }
        }
        return found;
    }
    QRect layout() const {
        QRect all;
        for (const auto& [name, rect] : outputs()) {
            all |= rect;
        }
        return all;
    }
    QImage screenshot(const std::string& name) const {
        const std::string path = artifact(name);
        return session_->screenshot(path) ? QImage(QString::fromStdString(path)) : QImage();
    }
    // The tray's icons on the bar of `output`: the right end of the bar, where anything but the bar's own
    // colour is an icon (the test bar has its tray alone on the right).
    std::optional<QPoint> trayIcon(const std::string& output, const std::string& shot) const {
        QRect area = outputs()[output];
        QImage image = screenshot(shot);
        if (image.isNull() || area.isEmpty()) {
            return std::nullopt;
        }
        for (int x = area.right() - 1; x > area.right() - 200; --x) {
            for (int y = area.top() + 4; y < area.top() + barHeight - 4; ++y) {
                if ((image.pixel(x, y) & 0xFFFFFF) != barColour) {
                    return QPoint(x - 8, area.top() + barHeight / 2); // inside the icon, from its right edge
                }
            }
        }
        return std::nullopt;
    }
    std::optional<QPoint> waitForTrayIcon(const std::string& output) const {
        std::optional<QPoint> icon;
        waitUntil([&] { return (icon = trayIcon(output, "wayland-bar.png")).has_value(); }, 15s);
        return icon;
    }
    void click(QPoint at) const {
        QRect all = layout();
        session_->run({FRAMEWELL_VIRTUAL_POINTER, std::to_string(at.x()), std::to_string(at.y()),
                       std::to_string(all.width()), std::to_string(all.height()), "1"});
    }
    void key(const std::string& name) const { session_->run({"/usr/bin/wtype", "-k", name}); }
    bool escapeClosesPanel(int pid) const {
        key("Escape");
        return waitUntil([&] { return !windowOf(pid); }, 3s);
    }
    std::optional<std::string> paste() const { return session_->run({"/usr/bin/wl-paste", "--no-newline"}); }

    // The workspace area of `output`: the output less the bar.
    QRect workArea(const std::string& output) const {
        QRect area = outputs()[output];
        return area.adjusted(0, barHeight, 0, 0);
    }

    // The panel a click on the icon of `output` opens: a window titled "Framewell" of `pid`, all of it on
    // that output below its bar.
    void expectPanelOn(int pid, const std::string& output, const std::string& shot) {
        std::optional<QPoint> icon = waitForTrayIcon(output);
        ASSERT_TRUE(icon) << "no tray icon on " << output;
        click(*icon);
        std::optional<SwayWindow> panel;
        ASSERT_TRUE(waitUntil([&] { return (panel = windowOf(pid)) && panel->focused; }, 10s))
            << "no panel after a click on " << output;
        EXPECT_EQ(panel->output, output);
        EXPECT_TRUE(workArea(output).contains(panel->rect))
            << "panel at " << panel->rect.x() << "," << panel->rect.y() << " " << panel->rect.width() << "x"
            << panel->rect.height();
        screenshot(shot);
    }
    void expectCopyReport(int pid, const std::string& machine) {
        std::optional<SwayWindow> panel = windowOf(pid);
        ASSERT_TRUE(panel);
        // "Copy report" sits in the footer, at the panel's bottom right.
        click(QPoint(panel->rect.x() + 298, panel->rect.bottom() - 24));
        std::optional<std::string> report;
        ASSERT_TRUE(
            waitUntil([&] { return (report = paste()) && report->starts_with("Framewell Report ("); }, 5s))
            << "wl-paste: " << report.value_or("(no selection)");
        // The first line is the scan's date; the rest is --report's, byte for byte: a Linux machine's
        // report ends with its line feed on the clipboard as on stdout, a Mac's (the design's text) on
        // stdout only.
        auto expected = session_->run({FRAMEWELL_BINARY, "--simulate", machine, "--report"},
                                      {"XDG_CONFIG_HOME=" + config_.string()});
        ASSERT_TRUE(expected);
        const std::string ending = machine.ends_with("-mac") ? "\n" : "";
        EXPECT_EQ(report->substr(report->find('\n')) + ending, expected->substr(expected->find('\n')));
    }

    std::unique_ptr<SwaySession> session_;
    std::unique_ptr<testing::ChildProcess> keyboard_;
    std::filesystem::path config_;
    std::vector<std::unique_ptr<testing::ChildProcess>> apps_;
};

TEST_F(WaylandDesktop, NativeTheIconOpensAPanelOnTheOutputClickedAndCopyReportReachesTheClipboard) {
    testing::ChildProcess* app =
        startApp({"--simulate", machines + "blocking-mac"}, {}, "wayland-native.log");
    expectPanelOn(app->pid(), "HEADLESS-1", "wayland-panel.png");
    EXPECT_EQ(windowOf(app->pid())->shell, "xdg_shell");
    EXPECT_TRUE(escapeClosesPanel(app->pid())) << "Escape left the panel open";

    ASSERT_TRUE(session_->command("create_output"));
    ASSERT_TRUE(session_->command("output HEADLESS-2 resolution 1024x600 position 1280 0"));
    expectPanelOn(app->pid(), "HEADLESS-2", "wayland-panel-second-output.png");
    expectCopyReport(app->pid(), machines + "blocking-mac");
    // The icon closes it again.
    click(*waitForTrayIcon("HEADLESS-2"));
    EXPECT_TRUE(waitUntil([&] { return !windowOf(app->pid()); }, 5s));
}

TEST_F(WaylandDesktop, UnderXWaylandThePanelIsPlacedByTheCompositorAndTheReportReachesWayland) {
    testing::ChildProcess* app = startApp({"--simulate", machines + "linux-mirrored"},
                                          {"QT_QPA_PLATFORM=xcb"}, "wayland-xwayland.log");
    expectPanelOn(app->pid(), "HEADLESS-1", "xwayland-panel.png");
    EXPECT_EQ(windowOf(app->pid())->shell, "xwayland");
    ASSERT_TRUE(escapeClosesPanel(app->pid())) << "Escape left the panel open";
    // Opened again from the other output's bar, it goes there, not where the X pointer last was.
    ASSERT_TRUE(session_->command("create_output"));
    ASSERT_TRUE(session_->command("output HEADLESS-2 resolution 1024x600 position 1280 0"));
    expectPanelOn(app->pid(), "HEADLESS-2", "xwayland-panel-second-output.png");
    expectCopyReport(app->pid(), machines + "linux-mirrored");
    // A click elsewhere takes the focus, and the panel goes as a popover would.
    click(QPoint(100, 600));
    EXPECT_TRUE(waitUntil([&] { return !windowOf(app->pid()); }, 5s));
}

TEST_F(WaylandDesktop, ADeadWaylandSocketFallsBackToXWaylandWithoutAWord) {
    testing::ChildProcess* app = startApp({"--simulate", machines + "blocking-mac"},
                                          {"WAYLAND_DISPLAY=wayland-gone"}, "wayland-dead-socket.log");
    ASSERT_TRUE(waitForTrayIcon("HEADLESS-1")) << "no tray icon";
    EXPECT_TRUE(app->running());
    std::ifstream log(artifact("wayland-dead-socket.log"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(log), {}), "");
}

// A later launch hands the running instance an activation token: the launcher's, or, started from a
// terminal with none, one it asks of the compositor itself. What the compositor does with a token that no
// input event vouches for is its policy: sway's "smart" brings the window to the front, its default
// "urgent" marks it.
TEST_F(WaylandDesktop, ALaterLaunchBringsTheWindowForwardWithTheLaunchersTokenOrOneOfItsOwn) {
    testing::ChildProcess* app = startApp({"--simulate", machines + "clear-mac"}, {}, "wayland-reopen.log");
    ASSERT_TRUE(waitForTrayIcon("HEADLESS-1"));
    const std::vector<std::string> env = {"XDG_CONFIG_HOME=" + config_.string(), "XDG_ACTIVATION_TOKEN="};
    ASSERT_TRUE(session_->run({FRAMEWELL_BINARY}, env)) << "the later launch did not hand over";
    ASSERT_TRUE(waitUntil(
        [&] {
            auto w = windowOf(app->pid());
            return w && w->focused;
        },
        10s))
        << "no results window";
    EXPECT_EQ(windowOf(app->pid())->shell, "xdg_shell");

    // Another window takes the focus; a launch from a terminal takes it back.
    auto other = session_->launch({FRAMEWELL_TEST_WINDOW});
    ASSERT_TRUE(other && other->readLine(10s) == "ready");
    auto otherTakesTheFocus = [&] {
        ASSERT_TRUE(session_->command("[pid=" + std::to_string(other->pid()) + "] focus"));
        ASSERT_TRUE(waitUntil([&] { return !windowOf(app->pid())->focused; }, 5s));
    };
    otherTakesTheFocus();
    ASSERT_TRUE(session_->run({FRAMEWELL_BINARY}, env));
    EXPECT_TRUE(waitUntil([&] { return windowOf(app->pid())->focused; }, 5s))
        << "a launch from a terminal did not bring the window forward";

    // Under sway's default policy the same launch marks the window instead.
    ASSERT_TRUE(session_->command("focus_on_window_activation urgent"));
    otherTakesTheFocus();
    ASSERT_TRUE(session_->run({FRAMEWELL_BINARY}, env));
    EXPECT_TRUE(waitUntil([&] { return windowOf(app->pid())->urgent; }, 5s))
        << "a launch from a terminal left the window unmarked";
    EXPECT_FALSE(windowOf(app->pid())->focused);
    screenshot("wayland-reopen-urgent.png");
    ASSERT_TRUE(session_->command("focus_on_window_activation smart"));

    // The launcher's token, as a launcher hands it to the program it starts.
    otherTakesTheFocus();
    std::optional<std::string> token = session_->run({FRAMEWELL_ACTIVATION_TOKEN});
    ASSERT_TRUE(token && !token->empty());
    token->pop_back();
    std::vector<std::string> launched = env;
    launched.push_back("XDG_ACTIVATION_TOKEN=" + *token);
    ASSERT_TRUE(session_->run({FRAMEWELL_BINARY}, launched));
    EXPECT_TRUE(waitUntil([&] { return windowOf(app->pid())->focused; }, 5s))
        << "the token did not bring the window forward";
    screenshot("wayland-reopen.png");
    other->stop();
}

TEST_F(WaylandDesktop, ANativeWaylandAppIsNamedFromItsDesktopEntryAndQuitWithSigterm) {
    // An app of the user's own catalog, with a desktop entry of its own and a native Wayland window.
    // A program name of this run's own: the catalog entry matches every process table row that holds it,
    // and another test (or another run on this machine) may have a "vidcapd" of its own.
    const std::string program = "vidcap" + std::to_string(::getpid()) + "d";
    const std::filesystem::path bin = session_->userFolder("bin");
    std::filesystem::create_symlink(FRAMEWELL_WAYLAND_TEST_WINDOW, bin / program);
    const std::filesystem::path applications = session_->userFolder("data/applications");
    std::ofstream(applications / "org.example.Vidcap.desktop")
        << "[Desktop Entry]\nType=Application\nName=Vidcap Recorder\nExec=" << (bin / program).string()
        << " %U\n";
    std::filesystem::create_directories(config_ / "framewell");
    std::ofstream(config_ / "framewell" / "watchers.json")
        << R"([{"displayName": "Vidcap", "matchSubstrings": [")" << program
        << R"("], "activeCpuThreshold": 0,)"
        << R"( "plainExplanation": "Vidcap keeps a screen capture open.", "fixHint": "Quit Vidcap."}])";
    auto vidcap = session_->launch({(bin / program).string(), "Vidcap"});
    ASSERT_TRUE(vidcap && vidcap->readLine(10s) == "ready");
    ASSERT_TRUE(windowOf(vidcap->pid(), "Vidcap")) << "the app has no window";
    EXPECT_EQ(windowOf(vidcap->pid(), "Vidcap")->shell, "xdg_shell");

    auto report =
        session_->run({FRAMEWELL_BINARY, "--report", "--json"}, {"XDG_CONFIG_HOME=" + config_.string()});
    ASSERT_TRUE(report);
    // This machine's own apps (the user's, other tests') are found too: Vidcap is one finding of them.
    const json found = json::parse(*report);
    std::optional<json> ours;
    std::vector<std::string> others;
    for (const char* list : {"activeFindings", "standbyFindings"}) {
        for (const json& finding : found[list]) {
            if (finding["pid"] == vidcap->pid()) {
                ours = finding;
            } else {
                others.push_back(finding["name"]);
            }
        }
    }
    ASSERT_TRUE(ours) << *report;
    EXPECT_EQ((*ours)["name"], "Vidcap Recorder");
    EXPECT_EQ((*ours)["appURL"],
              "file://" + std::filesystem::canonical(FRAMEWELL_WAYLAND_TEST_WINDOW).string());
    EXPECT_EQ((*ours)["canQuit"], true);
    EXPECT_TRUE(std::any_of(found["activeFindings"].begin(), found["activeFindings"].end(),
                            [&](const json& finding) { return finding["pid"] == vidcap->pid(); }))
        << "active, over its threshold of 0";
    // The others are muted for this run, so that Vidcap's card comes first in the panel.
    std::ofstream(config_ / "framewell" / "settings.json") << json{{"framewell.mutedNames", others}}.dump();

    testing::ChildProcess* app = startApp({}, {}, "wayland-native-app.log");
    expectPanelOn(app->pid(), "HEADLESS-1", "wayland-native-app.png");
    // The card's Quit is the first dark grey capsule from the top of the panel, once the panel has drawn
    // the scan that found the app (a slow machine maps the window before that).
    std::optional<QPoint> quit;
    auto findQuit = [&] {
        std::optional<SwayWindow> panel = windowOf(app->pid());
        QImage shot = screenshot("wayland-native-app.png");
        if (!panel || shot.isNull()) {
            return false;
        }
        for (int y = panel->rect.top(); y < panel->rect.bottom() && !quit; ++y) {
            int run = 0;
            QRgb runColour = 0;
            for (int x = panel->rect.left(); x < panel->rect.right(); ++x) {
                QRgb c = shot.pixel(x, y);
                bool grey = qRed(c) == qGreen(c) && qGreen(c) == qBlue(c) && qRed(c) > 60 && qRed(c) < 160;
                run = grey && (run == 0 || c == runColour) ? run + 1 : (grey ? 1 : 0);
                runColour = c;
                if (run == 30) {
                    quit = QPoint(x - 10, y + 4);
                    break;
                }
            }
        }
        return quit.has_value();
    };
    waitUntil(findQuit, 10s);
    ASSERT_TRUE(quit) << "no Quit button in the panel";
    click(*quit);
    EXPECT_EQ(vidcap->waitForExit(5s), 128 + SIGTERM);
}

} // namespace
} // namespace framewell
