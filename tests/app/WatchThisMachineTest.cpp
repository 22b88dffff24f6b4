// `framewell --watch` on this machine, with real processes: a program at .../bin/obs is OBS Studio to the
// built-in catalog. Other tests and people may run an OBS of their own meanwhile (and the scan keeps one
// finding a name), so the watch runs in process and user namespaces of the test's own, whose process
// table shows nothing but what the test starts there.
#include "tests/desktop/DiesWithTest.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TemporaryFolder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

namespace framewell {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testing::ChildProcess;
using testing::TemporaryFolder;
using Clock = std::chrono::steady_clock;

const std::string binary = FRAMEWELL_BINARY;
// A poll, and room for the scan that follows it on a busy machine.
constexpr auto onePoll = 5s + 5s;

// The watch and a program at bin/obs (a copy of `obsProgram`) in namespaces of the test's own: a shell,
// the first process there, runs `script` with the watch's path as $0, the program's as $1 and `arguments`
// after them, and reads the test's steps from its standard input. The watch's lines come to the test; its
// settings and catalog are the test's (none: nothing muted), and it has no display and no PipeWire socket.
// Nothing, when this machine allows no such namespace (the test skips).
class MachineOfItsOwn {
public:
    MachineOfItsOwn(const std::string& obsProgram, const std::string& script,
                    const std::vector<std::string>& arguments) {
        std::filesystem::create_directory(home.path() / "run");
        ::chmod((home.path() / "run").c_str(), 0700);
        obs = home.path() / "bin" / "obs";
        std::filesystem::create_directories(obs.parent_path());
        std::filesystem::copy_file(obsProgram, obs);
        int steps[2];
        if (::pipe(steps) != 0) {
            return;
        }
        ::fcntl(steps[1], F_SETFD, FD_CLOEXEC);
        std::vector<std::string> argv = {"-c", script, binary, obs.string()};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        watch = ChildProcess::start(
            "/bin/sh", argv,
            testing::diesWithTest({.environment = {"XDG_CONFIG_HOME=" + (home.path() / "config").string(),
                                                   "XDG_RUNTIME_DIR=" + (home.path() / "run").string(),
                                                   "DISPLAY=", "WAYLAND_DISPLAY=", "PIPEWIRE_REMOTE="},
                                   .input = steps[0],
                                   .captureOutput = true,
                                   .execThrough = {"unshare", "--user", "--map-root-user", "--pid", "--fork",
                                                   "--mount-proc", "--kill-child", "--"}}));
        ::close(steps[0]);
        steps_ = steps[1];
    }
    ~MachineOfItsOwn() {
        watch.reset();
        if (steps_ >= 0) {
            ::close(steps_);
        }
    }

    // The first line, or nothing when the namespaces could not be made (`skip` then tells).
    std::optional<json> firstLine(bool& skip) {
        auto line = watch ? nextLine(30s) : std::nullopt;
        skip = !line && (!watch || !watch->running());
        return line;
    }
    void step(const std::string& what) {
        const std::string line = what + "\n";
        EXPECT_EQ(::write(steps_, line.data(), line.size()), static_cast<ssize_t>(line.size()));
    }

    // The next line, which must be one JSON object.
    std::optional<json> nextLine(std::chrono::milliseconds timeout) {
        const std::optional<std::string> line = watch->readLine(timeout);
        if (!line) {
            return std::nullopt;
        }
        EXPECT_TRUE(json::accept(*line)) << *line;
        return json::accept(*line) ? json::parse(*line) : json::object();
    }
    // How long it took for a line that `test` accepts to come, at most `timeout`.
    std::optional<Clock::duration> lineWhere(auto test, std::chrono::milliseconds timeout) {
        const auto from = Clock::now();
        while (Clock::now() < from + timeout) {
            auto line = nextLine(
                std::chrono::duration_cast<std::chrono::milliseconds>(from + timeout - Clock::now()));
            if (!line) {
                return std::nullopt;
            }
            if (test(*line)) {
                return Clock::now() - from;
            }
        }
        return std::nullopt;
    }

    TemporaryFolder home;
    std::filesystem::path obs;
    std::unique_ptr<ChildProcess> watch;

private:
    int steps_ = -1;
};

bool namesObs(const json& line) {
    for (const char* list : {"activeFindings", "standbyFindings"}) {
        for (const json& finding : line.value(list, json::array())) {
            if (finding.value("name", "") == "OBS Studio") {
                return true;
            }
        }
    }
    return false;
}

// OBS, here a copy of sleep, starts while the watch runs, then quits.
TEST(WatchThisMachine, AnAppThatStartsOrQuitsIsToldWithinAPoll) {
    MachineOfItsOwn machine(
        "/bin/sleep",
        "\"$0\" --watch & while read -r step; do case $step in "
        "start) \"$1\" 60 & obs=$! ;; stop) { kill $obs; wait $obs; } 2>/dev/null ;; esac; done",
        {});
    bool skip = false;
    const std::optional<json> first = machine.firstLine(skip);
    if (skip) {
        GTEST_SKIP() << "no process namespace of the test's own here";
    }
    ASSERT_TRUE(first) << "no line at the first scan";
    EXPECT_FALSE(namesObs(*first));

    machine.step("start");
    const auto told = machine.lineWhere(namesObs, onePoll);
    ASSERT_TRUE(told) << "no line named the OBS that started";
    machine.step("stop");
    const auto gone = machine.lineWhere([](const json& line) { return !namesObs(line); }, onePoll);
    EXPECT_TRUE(gone) << "no line without the OBS that quit";
}

// OBS, here a shell that keeps busy, runs from the start: its %CPU differs at every scan, and nothing else
// changes. Fourteen seconds print nothing after the first line.
TEST(WatchThisMachine, FourteenQuietSecondsPrintOnlyTheFirstLine) {
    // Busy for a few milliseconds in every 50: well above OBS's threshold, never the same %CPU twice.
    MachineOfItsOwn machine(
        "/bin/sh", "\"$1\" -c \"$2\" >/dev/null 2>&1 & \"$0\" --watch",
        {"while :; do i=0; while [ $i -lt 3000 ]; do i=$((i+1)); done; sleep 0.05; done"});
    bool skip = false;
    const std::optional<json> first = machine.firstLine(skip);
    if (skip) {
        GTEST_SKIP() << "no process namespace of the test's own here";
    }
    ASSERT_TRUE(first);
    ASSERT_EQ(first->at("activeFindings").size(), 1u) << first->dump();
    EXPECT_EQ(first->at("activeFindings").at(0).at("name"), "OBS Studio");
    EXPECT_EQ(first->at("standbyFindings").size(), 0u);

    EXPECT_EQ(machine.nextLine(14s), std::nullopt);
}

} // namespace
} // namespace framewell
