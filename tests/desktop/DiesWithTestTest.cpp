// The tie that ends a desktop server with the test that started it, even when the test never stops it.
#include "tests/desktop/DiesWithTest.h"

#include "tests/support/WaitUntil.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <thread>
#include <unistd.h>

namespace framewell {
namespace {

using namespace std::chrono_literals;
using testing::ChildProcess;
using testing::diesWithTest;
using testing::waitUntil;

TEST(DiesWithTest, TheChildEndsWithTheThreadThatStartedItUnderItsOwnPidInAGroupOfItsOwn) {
    std::unique_ptr<ChildProcess> child;
    std::string why;
    // The thread ends as a crashed test would, without stopping what it started.
    std::thread([&] {
        child = ChildProcess::start("/bin/sh", {"-c", "echo $$; exec sleep 30"},
                                    diesWithTest({.captureOutput = true}), why);
        if (child) {
            EXPECT_EQ(child->readLine(5s), std::to_string(child->pid()));
            EXPECT_EQ(::getpgid(child->pid()), child->pid());
        }
    }).join();
    ASSERT_TRUE(child) << why;
    EXPECT_EQ(child->waitForExit(5s), 128 + SIGKILL);
    EXPECT_EQ(child->endingSignal(), SIGKILL);
}

// The processes whose environment holds `entry`, each with its name.
std::map<pid_t, std::string> processesCarrying(const std::string& entry) {
    std::map<pid_t, std::string> found;
    for (const auto& process : std::filesystem::directory_iterator("/proc")) {
        const std::string name = process.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::ifstream environ(process.path() / "environ", std::ios::binary);
        for (std::string variable; std::getline(environ, variable, '\0');) {
            if (variable == entry) {
                std::ifstream comm(process.path() / "comm");
                std::string command;
                std::getline(comm, command);
                found[static_cast<pid_t>(std::stoi(name))] = command;
                break;
            }
        }
    }
    return found;
}

// A test program killed at once (as at its time limit) leaves nothing of what it started: not the X
// server and its window manager, not sway, its bus and waybar (which sway starts in a session of its own),
// not a child that left for a session of its own.
TEST(DiesWithTest, AKilledTestProgramLeavesNothingItStartedRunning) {
    std::string why;
    auto held = ChildProcess::start(FRAMEWELL_HELD_DESKTOP, {}, {.captureOutput = true}, why);
    ASSERT_TRUE(held) << why;
    const std::optional<std::string> tag = held->readLine(10s);
    ASSERT_TRUE(tag && tag->starts_with(testing::TestRunReaper::variable)) << tag.value_or("");
    bool sway = false;
    for (std::optional<std::string> line; (line = held->readLine(60s)) && *line != "ready";) {
        sway = sway || *line == "sway";
        ASSERT_FALSE(line->starts_with("no X server")) << *line;
    }
    std::map<pid_t, std::string> started;
    std::set<std::string> names;
    ASSERT_TRUE(waitUntil(
        [&] {
            started = processesCarrying(*tag);
            names.clear();
            for (const auto& [pid, name] : started) {
                names.insert(name);
            }
            return names.contains("Xvfb") && names.contains("openbox") && names.contains("sleep") &&
                   (!sway ||
                    (names.contains("sway") && names.contains("waybar") && names.contains("dbus-daemon")));
        },
        20s))
        << ::testing::PrintToString(names);

    ::kill(held->pid(), SIGKILL);
    EXPECT_EQ(held->waitForExit(5s), 128 + SIGKILL);
    EXPECT_TRUE(waitUntil([&] { return processesCarrying(*tag).empty(); }, 10s))
        << "left running: " << ::testing::PrintToString(processesCarrying(*tag));
    if (!sway) {
        GTEST_SKIP() << "sway is not installed: only the X desktop was tried";
    }
}

} // namespace
} // namespace framewell
