// The screen casts of a real PipeWire daemon of the test's own, with GStreamer pipelines for the video
// sources and the apps that take them in.
#include "services/linux/pipewire/PipeWireScreenCasts.h"

#include "services/linux/kernel/LinuxProcessInfo.h"
#include "tests/desktop/PrivatePipeWire.h"
#include "tests/support/CommandRun.h"
#include "tests/support/WaitUntil.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace framewell {
namespace {

using namespace std::chrono_literals;
using testing::PrivatePipeWire;
using testing::waitUntil;

// A cast is linked by the session manager a moment after both ends are up.
constexpr auto linkTime = 10s;

std::unique_ptr<PipeWireScreenCasts> service() {
    return std::make_unique<PipeWireScreenCasts>(std::make_shared<LinuxProcessInfo>());
}

class PipeWireScreenCastsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string whyNot;
        pipewire_ = PrivatePipeWire::start(whyNot);
        if (!pipewire_) {
            GTEST_SKIP() << "no PipeWire daemon of the test's own: " << whyNot;
        }
    }

    // The video of a screen and an app that takes it in; the test is skipped when GStreamer cannot run.
    std::unique_ptr<testing::ChildProcess> offer(const std::string& name,
                                                 const std::vector<std::string>& properties,
                                                 const std::string& mediaClass = "Video/Source") {
        std::string whyNot;
        auto process = pipewire_->offerVideo(name, mediaClass, properties, whyNot);
        if (!process) {
            ADD_FAILURE() << whyNot;
        }
        return process;
    }
    std::unique_ptr<testing::ChildProcess> take(const std::string& target,
                                                const std::vector<std::string>& properties = {}) {
        if (!target.empty() && !pipewire_->hasNode(target, linkTime)) {
            ADD_FAILURE() << "no node " << target << "\n" << pipewire_->logs();
            return nullptr;
        }
        std::string whyNot;
        auto process = pipewire_->takeVideo(target, whyNot, properties);
        if (!process) {
            ADD_FAILURE() << whyNot;
        }
        return process;
    }

    std::unique_ptr<PrivatePipeWire> pipewire_;
};

TEST_F(PipeWireScreenCastsTest, SeesAScreenCastAndWhoTakesItButNoCamera) {
    auto casts = service();
    ASSERT_EQ(casts->current(), (ScreenCastsReading{.problem = std::nullopt, .casts = {}}));

    auto screen = offer("test-screen", {"media.role=Screen", "node.description=Test-screen"});
    auto camera = offer("test-camera", {"media.role=Camera"});
    ASSERT_TRUE(screen && camera);
    auto viewer = take("test-screen");
    auto cameraViewer = take("test-camera");
    ASSERT_TRUE(viewer && cameraViewer);

    const ScreenCast expected{.appName = "gst-launch-1.0",
                              .pid = viewer->pid(),
                              .sourceName = "Test-screen",
                              .source = ScreenCastSource::screen};
    ScreenCastsReading reading;
    EXPECT_TRUE(waitUntil(
        [&] {
            reading = casts->current();
            return reading.casts == std::vector{expected};
        },
        linkTime))
        << "casts seen: " << reading.casts.size() << "\n"
        << pipewire_->logs();
    EXPECT_EQ(reading.problem, std::nullopt);

    viewer->stop();
    EXPECT_TRUE(waitUntil([&] { return casts->current().casts.empty(); }, 5s));
}

// The program itself, on a machine whose screen is cast: the report and its JSON tell the cast, and the
// verdict asks the user to watch.
TEST_F(PipeWireScreenCastsTest, TheReportOfThisMachineTellsTheCast) {
    auto screen = offer("test-screen", {"media.role=Screen"});
    ASSERT_TRUE(screen);
    auto viewer = take("test-screen");
    ASSERT_TRUE(viewer);
    auto casts = service();
    ASSERT_TRUE(waitUntil([&] { return casts->current().casts.size() == 1; }, linkTime)) << pipewire_->logs();

    testing::TemporaryFolder config("config");
    std::vector<std::string> environment = pipewire_->environment();
    environment.push_back("XDG_CONFIG_HOME=" + config.path().string());
    auto report = testing::CommandRun(FRAMEWELL_BINARY, {"--report"}, environment);
    EXPECT_EQ(report.exitCode, 0) << report.errors;
    EXPECT_NE(report.output.find("\nStatus: Check for screen sharing\n"
                                 "Screen capture service (PipeWire): Casting a screen to gst-launch-1.0\n"),
              std::string::npos)
        << report.output;
    auto json = testing::CommandRun(FRAMEWELL_BINARY, {"--report", "--json"}, environment);
    const auto j = nlohmann::json::parse(json.output);
    EXPECT_EQ(j.at("overall"), "watch");
    EXPECT_EQ(j.at("captureService"), "read");
    EXPECT_EQ(j.at("screenCasts").at("casts"),
              nlohmann::json::parse(R"([{"appName": "gst-launch-1.0", "pid": )" +
                                    std::to_string(viewer->pid()) +
                                    R"(, "sourceName": "test-screen", "source": "screen"}])"));
}

// A client names its node's class itself, and anyone may link a source to any node: whatever takes in a
// screen is a cast. Here a stream of a class of its own that the session manager links, and a sink that
// nobody asked to link, linked by hand.
TEST_F(PipeWireScreenCastsTest, ANodeOfAnyClassThatTakesInAScreenIsACast) {
    auto screen = offer("test-screen", {"media.role=Screen"});
    ASSERT_TRUE(screen);
    auto ownClass = take("test-screen", {"media.class=Stream/Input/Video/x", "node.name=own-class"});
    auto sink = take("", {"media.class=Video/Sink", "node.name=hand-linked", "node.autoconnect=false"});
    ASSERT_TRUE(ownClass && sink);
    ASSERT_TRUE(pipewire_->link("test-screen:out_0", "hand-linked:in_0", linkTime)) << pipewire_->logs();

    auto casts = service();
    auto castTo = [](pid_t pid) {
        return ScreenCast{.appName = "gst-launch-1.0",
                          .pid = pid,
                          .sourceName = "test-screen",
                          .source = ScreenCastSource::screen};
    };
    std::vector<ScreenCast> expected{castTo(ownClass->pid()), castTo(sink->pid())};
    std::sort(expected.begin(), expected.end(),
              [](const ScreenCast& a, const ScreenCast& b) { return a.pid < b.pid; });
    ScreenCastsReading reading;
    EXPECT_TRUE(waitUntil(
        [&] {
            reading = casts->current();
            return reading.casts == expected;
        },
        linkTime))
        << "casts seen: " << reading.casts.size() << "\n"
        << pipewire_->logs();
}

TEST_F(PipeWireScreenCastsTest, AVideoSourceThatNamesNoScreenIsUnidentified) {
    auto source = offer("test-video", {}, "Stream/Output/Video");
    ASSERT_TRUE(source);
    auto viewer = take("test-video");
    ASSERT_TRUE(viewer);
    auto casts = service();
    EXPECT_TRUE(waitUntil(
        [&] {
            auto found = casts->current().casts;
            return found.size() == 1 && found[0].source == ScreenCastSource::unidentified &&
                   found[0].pid == viewer->pid();
        },
        linkTime));
}

TEST_F(PipeWireScreenCastsTest, ReconnectsWhenTheDaemonRestarts) {
    auto casts = service();
    ASSERT_EQ(casts->current().problem, std::nullopt);

    pipewire_->stopDaemon();
    EXPECT_TRUE(waitUntil([&] { return casts->current().problem == ScreenCastsProblem::unreachable; }, 5s));

    std::string whyNot;
    ASSERT_TRUE(pipewire_->startDaemon(whyNot)) << whyNot;
    auto screen = offer("test-screen", {"media.role=Screen"});
    auto viewer = take("test-screen");
    ASSERT_TRUE(screen && viewer);
    EXPECT_TRUE(waitUntil(
        [&] {
            auto reading = casts->current();
            return reading.casts.size() == 1 && reading.casts[0].pid == viewer->pid();
        },
        linkTime));
}

// Without a daemon, or with one that never answers, the service says it could not look: never "no cast".
TEST(PipeWireScreenCastsProblemsTest, NoDaemonIsUnreachable) {
    testing::TemporaryFolder runtime("pipewire-none");
    testing::ScopedEnvironment xdg("XDG_RUNTIME_DIR", runtime.path().string());
    testing::ScopedEnvironment pipewire("PIPEWIRE_RUNTIME_DIR", runtime.path().string());
    testing::ScopedEnvironment remote("PIPEWIRE_REMOTE", std::nullopt);
    auto casts = service();
    EXPECT_EQ(casts->current(),
              (ScreenCastsReading{.problem = ScreenCastsProblem::unreachable, .casts = {}}));
    // And again, rather than keeping the first answer.
    EXPECT_EQ(casts->current().problem, ScreenCastsProblem::unreachable);
    // A remote named in the environment is the library's to resolve, and it finds no daemon either.
    testing::ScopedEnvironment named("PIPEWIRE_REMOTE", "pipewire-0");
    EXPECT_EQ(service()->current().problem, ScreenCastsProblem::unreachable);
}

// The library costs a report more than the rest of it: without the default socket it is not loaded, and
// it is once the socket appears.
TEST(PipeWireScreenCastsProblemsTest, TheLibraryIsLoadedOnlyOnceTheDefaultSocketIsThere) {
    testing::TemporaryFolder runtime("pipewire-later");
    testing::ScopedEnvironment pipewire("PIPEWIRE_RUNTIME_DIR", runtime.path().string());
    testing::ScopedEnvironment remote("PIPEWIRE_REMOTE", std::nullopt);
    static int loads = 0;
    loads = 0;
    PipeWireScreenCasts casts(
        std::make_shared<LinuxProcessInfo>(),
        [] {
            ++loads;
            return (const PipeWireLibrary*)nullptr;
        },
        200ms);
    EXPECT_EQ(casts.current().problem, ScreenCastsProblem::unreachable);
    // A file of that name is not a socket.
    std::ofstream(runtime.path() / "pipewire-0") << "";
    EXPECT_EQ(casts.current().problem, ScreenCastsProblem::unreachable);
    EXPECT_EQ(loads, 0);

    std::filesystem::remove(runtime.path() / "pipewire-0");
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = (runtime.path() / "pipewire-0").string();
    ASSERT_LT(path.size(), sizeof address.sun_path);
    path.copy(address.sun_path, path.size());
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(casts.current().problem, ScreenCastsProblem::noLibrary);
    EXPECT_EQ(loads, 1);
    ::close(listener);
}

TEST(PipeWireScreenCastsProblemsTest, ADaemonThatDoesNotAnswerIsNoAnswerAndIsWaitedForOnce) {
    testing::TemporaryFolder runtime("pipewire-mute");
    testing::ScopedEnvironment xdg("XDG_RUNTIME_DIR", runtime.path().string());
    testing::ScopedEnvironment pipewire("PIPEWIRE_RUNTIME_DIR", runtime.path().string());
    testing::ScopedEnvironment remote("PIPEWIRE_REMOTE", std::nullopt);
    // A socket that takes connections into its backlog and never reads them.
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = (runtime.path() / "pipewire-0").string();
    ASSERT_LT(path.size(), sizeof address.sun_path);
    path.copy(address.sun_path, path.size());
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 4), 0);

    PipeWireScreenCasts casts(std::make_shared<LinuxProcessInfo>(), &PipeWireScreenCasts::installedLibrary,
                              200ms);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(casts.current(), (ScreenCastsReading{.problem = ScreenCastsProblem::noAnswer, .casts = {}}));
    const auto first = std::chrono::steady_clock::now() - start;
    EXPECT_GE(first, 200ms);
    EXPECT_LT(first, 2s);
    EXPECT_EQ(casts.current().problem, ScreenCastsProblem::noAnswer);
    EXPECT_LT(std::chrono::steady_clock::now() - start - first, 100ms) << "a later reading waited again";
    ::close(listener);
}

TEST(PipeWireScreenCastsProblemsTest, NoLibraryIsSaid) {
    // A remote named in the environment is the library's to resolve, so the library is looked for.
    testing::ScopedEnvironment remote("PIPEWIRE_REMOTE", "pipewire-elsewhere");
    PipeWireScreenCasts casts(
        std::make_shared<LinuxProcessInfo>(), [] { return (const PipeWireLibrary*)nullptr; }, 200ms);
    EXPECT_EQ(casts.current(), (ScreenCastsReading{.problem = ScreenCastsProblem::noLibrary, .casts = {}}));
}

} // namespace
} // namespace framewell
