// The program against display servers that hang: a Wayland socket that takes the connection and never
// answers, one whose backlog is full, X displays that never send their setup (also with a full backlog),
// and an X server that starts its setup answer and never finishes it. Nothing waits on them for ever.
#include "tests/desktop/HungDisplayServer.h"
#include "tests/support/CommandRun.h"
#include "tests/support/TemporaryFolder.h"

#include <filesystem>
#include <future>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

namespace framewell {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::CommandRun;
using testing::HungDisplayServer;
using Kind = HungDisplayServer::Kind;

const std::string binary = FRAMEWELL_BINARY;
const std::string idleMac = std::string(FRAMEWELL_SOURCE_DIR) + "/examples/machines/idle-mac";
const std::string advice = "; run it inside a desktop session, or use --report for the plain-text report\n";

// What a CommandRun kept, and how long it took.
struct TimedRun {
    struct {
        int exitCode;
        bool timedOut;
        std::string output, errors;
    } run;
    std::chrono::steady_clock::duration took;
};

// Runs start at once and are waited for together: each may take its bound.
std::future<TimedRun> launch(std::vector<std::string> arguments, std::vector<std::string> environment) {
    return std::async(std::launch::async,
                      [arguments = std::move(arguments), environment = std::move(environment)] {
                          const auto start = std::chrono::steady_clock::now();
                          const CommandRun run(binary, arguments, environment, CommandRun::Output::file, 60s);
                          return TimedRun{{run.exitCode, run.timedOut, run.output, run.errors},
                                          std::chrono::steady_clock::now() - start};
                      });
}

class HungDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(home_ / "run");
        ::chmod((home_ / "run").c_str(), 0700);
        waylandSilent_ = HungDisplayServer::atPath(home_ / "run" / "wayland-silent", Kind::silent);
        waylandFull_ = HungDisplayServer::atPath(home_ / "run" / "wayland-full", Kind::fullBacklog);
        xSilent_ = HungDisplayServer::x11Display(Kind::silent);
        xFull_ = HungDisplayServer::x11Display(Kind::fullBacklog);
        ASSERT_TRUE(waylandSilent_ && waylandFull_ && xSilent_ && xFull_);
    }

    std::vector<std::string> session(const std::string& wayland, const std::string& display) const {
        return {"XDG_RUNTIME_DIR=" + (home_ / "run").string(),
                "XDG_CONFIG_HOME=" + (home_ / "config").string(), "WAYLAND_DISPLAY=" + wayland,
                "DISPLAY=" + display, "QT_QPA_PLATFORM="};
    }
    std::string socket(const std::string& name) const { return (home_ / "run" / name).string(); }

    testing::TemporaryFolder home_{"hung-display"};
    std::unique_ptr<HungDisplayServer> waylandSilent_, waylandFull_, xSilent_, xFull_;
};

// A display server that does not answer within a few seconds cannot be opened: one line, exit 1.
TEST_F(HungDisplayTest, TheTrayAppSaysADisplayThatDoesNotAnswerCannotBeOpened) {
    struct Case {
        std::string wayland, display, error;
    };
    const Case cases[] = {
        {"wayland-silent", "",
         "framewell: cannot open the Wayland display wayland-silent (no compositor answers on " +
             socket("wayland-silent") + "), and $DISPLAY is unset" + advice},
        {"wayland-full", "",
         "framewell: cannot open the Wayland display wayland-full (no compositor answers on " +
             socket("wayland-full") + "), and $DISPLAY is unset" + advice},
        {"", xSilent_->display(),
         "framewell: cannot open the display " + xSilent_->display() + " (no X server answers there)" +
             advice},
        {"wayland-full", xFull_->display(),
         "framewell: cannot open the Wayland display wayland-full (no compositor answers on " +
             socket("wayland-full") + ") nor the X display " + xFull_->display() +
             " (no X server answers there)" + advice},
    };
    std::vector<std::future<TimedRun>> runs;
    for (const Case& c : cases) {
        runs.push_back(launch({"--simulate", idleMac}, session(c.wayland, c.display)));
    }
    for (std::size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(cases[i].wayland + " " + cases[i].display);
        const TimedRun tray = runs[i].get();
        ASSERT_FALSE(tray.run.timedOut) << "the tray app waited for ever";
        EXPECT_EQ(tray.run.exitCode, 1);
        EXPECT_EQ(tray.run.errors, cases[i].error);
        EXPECT_LT(tray.took, 15s);
    }
}

// --capture and --report read the machine past such a display: a display list that could not be read,
// written and told as such, within seconds.
TEST_F(HungDisplayTest, CaptureAndReportReadTheMachineWithoutTheDisplayThatDoesNotAnswer) {
    const std::pair<std::string, std::string> displays[] = {
        {"wayland-silent", ""}, {"wayland-full", ""}, {"", xSilent_->display()}, {"", xFull_->display()}};
    std::vector<std::future<TimedRun>> captures, reports;
    for (std::size_t i = 0; i < std::size(displays); ++i) {
        const auto& [wayland, display] = displays[i];
        captures.push_back(launch({"--capture", (home_ / ("capture-" + std::to_string(i))).string()},
                                  session(wayland, display)));
        reports.push_back(launch({"--report"}, session(wayland, display)));
    }
    for (std::size_t i = 0; i < std::size(displays); ++i) {
        SCOPED_TRACE(displays[i].first + " " + displays[i].second);
        const TimedRun capture = captures[i].get();
        EXPECT_EQ(capture.run.exitCode, 0) << capture.run.errors;
        EXPECT_LT(capture.took, 15s);
        const fs::path folder = home_ / ("capture-" + std::to_string(i));
        ASSERT_TRUE(fs::exists(folder / "displays.json"));
        EXPECT_NE(nlohmann::json::parse(*testing::TemporaryFolder::read(folder / "displays.json"))["error"],
                  0);
        const TimedRun report = reports[i].get();
        EXPECT_EQ(report.run.exitCode, 0) << report.run.errors;
        EXPECT_LT(report.took, 15s);
        EXPECT_THAT(report.run.output, ::testing::HasSubstr("\nDisplay mirroring: Not checked ("));
    }
}

// Whatever the run waits for (here an X server that answers the first bytes of a setup and never the
// rest), a report or a capture ends within its time limit (30 s; 2 s here, through FRAMEWELL_RUN_SECONDS):
// one line, exit 1, and no capture folder left. A limit given that way can only shorten it.
TEST_F(HungDisplayTest, ARunThatWaitsPastItsDeadlineIsStoppedWithOneLineAndLeavesNothing) {
    auto stalling = HungDisplayServer::x11Display(Kind::stallsAfterSetupHeader);
    ASSERT_TRUE(stalling);
    const fs::path folder = home_ / "new" / "capture";
    auto shortened = [&] {
        std::vector<std::string> environment = session("", stalling->display());
        environment.push_back("FRAMEWELL_RUN_SECONDS=2");
        return environment;
    };
    auto capture = launch({"--capture", folder.string()}, shortened());
    auto report = launch({"--report"}, shortened());
    const std::pair<std::future<TimedRun>*, std::string> runs[] = {{&capture, "capture"},
                                                                   {&report, "report"}};
    for (const auto& [run, what] : runs) {
        SCOPED_TRACE(what);
        const TimedRun stopped = run->get();
        ASSERT_FALSE(stopped.run.timedOut);
        EXPECT_EQ(stopped.run.exitCode, 1);
        EXPECT_EQ(stopped.run.output, "");
        EXPECT_EQ(stopped.run.errors, "framewell: the " + what + " took longer than 2 s and was stopped\n");
        EXPECT_GE(stopped.took, 2s);
        EXPECT_LT(stopped.took, 7s);
    }
    EXPECT_FALSE(fs::exists(folder));

    // What is no whole number of seconds from 1 leaves the 30 s: the run outlives the second and a half
    // that the test waits for it (one read as "1" would not).
    for (const char* given : {"1.5", "1s", "0", "-1"}) {
        std::vector<std::string> environment = session("", stalling->display());
        environment.push_back(std::string("FRAMEWELL_RUN_SECONDS=") + given);
        const CommandRun ignored(binary, {"--report"}, environment, CommandRun::Output::file, 1500ms);
        EXPECT_TRUE(ignored.timedOut) << given;
    }
}

} // namespace
} // namespace framewell
