#pragma once

#include "TestDesktop.h"
#include "tests/desktop/DiesWithTest.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TemporaryFolder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace framewell::testing {

// One run of the tray app on a test desktop: its own runtime and config folders (private, so no other
// session, test or user is reached), the folder for the run's logs and screenshots, and the app itself,
// stopped before the folders go.
struct Session {
    Session() {
        std::filesystem::create_directories(home / "run");
        ::chmod((home / "run").c_str(), 0700);
        std::filesystem::create_directories(home / "config");
        std::filesystem::create_directories(artifacts);
    }
    ~Session() { app.reset(); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    std::vector<std::string> env(const TestDesktop& desktop) const {
        return {desktop.displayEnv(), "XDG_RUNTIME_DIR=" + (home / "run").string(),
                "XDG_CONFIG_HOME=" + (home / "config").string(), "QT_QPA_PLATFORM=xcb", "WAYLAND_DISPLAY="};
    }
    // Where a log or a screenshot of this run is kept for people to look at.
    std::string artifact(const std::string& name) const { return (artifacts / name).string(); }

    // The app with `arguments` in `env`, its output and errors in the artifact `log`; nothing (and a
    // failure saying why) when it cannot start. Without a session bus in `env` the app has none: it would
    // otherwise reach the bus of whoever runs the tests (their panel, their notifications), or, with none,
    // libdbus would fork a child for X11 autolaunch from the app's threads and wait on its pipe, where an
    // instrumented start under load was seen to wait for ever.
    std::unique_ptr<ChildProcess> launch(const std::vector<std::string>& arguments,
                                         std::vector<std::string> env, const std::string& log) const {
        const std::string bus = "DBUS_SESSION_BUS_ADDRESS=";
        if (std::none_of(env.begin(), env.end(), [&](const std::string& e) { return e.starts_with(bus); })) {
            env.push_back(bus + "unix:path=" + (home / "no-session-bus").string());
        }
        std::string why;
        auto launched = ChildProcess::start(
            FRAMEWELL_BINARY, arguments,
            diesWithTest({.environment = env, .output = artifact(log), .errors = artifact(log)}), why);
        if (!launched) {
            ADD_FAILURE() << why;
        }
        return launched;
    }

    TemporaryFolder home{"e2e"};
    std::filesystem::path artifacts = FRAMEWELL_ARTIFACTS_DIR;
    std::unique_ptr<ChildProcess> app;
};

} // namespace framewell::testing
