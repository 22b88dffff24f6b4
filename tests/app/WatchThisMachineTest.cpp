// `framewell --watch` on this machine, with real processes: a recorder of the test's own catalog entry
// (a name no one else's scan knows, so that the tests that read this machine do not see it). Other tests
// and people may start and quit apps meanwhile, so the watch runs in process namespaces of the test's
// own, whose process table shows nothing but what the test starts there.
#include "tests/desktop/ProcessNamespace.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

namespace framewell {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testing::ProcessNamespace;
using testing::TemporaryFolder;
using Clock = std::chrono::steady_clock;

const std::string binary = FRAMEWELL_BINARY;
// A poll, and room for the scan that follows it on a busy machine.
constexpr auto onePoll = 5s + 5s;

// The watch and the recorder (a copy of `recorderProgram`) in namespaces of the test's own: `script` has
// the watch's path as $0, the recorder's as $1 and `arguments` after them. The watch's settings are the
// test's (none: nothing muted), its catalog entries the recorder's, and it has no display and no PipeWire
// socket.
class WatchOfItsOwn {
public:
    WatchOfItsOwn(const std::string& recorderProgram, const std::string& script,
                  const std::vector<std::string>& arguments) {
        std::filesystem::create_directory(home.path() / "run");
        ::chmod((home.path() / "run").c_str(), 0700);
        const auto recorder = home.path() / "bin" / "fwtest-vidcap";
        std::filesystem::create_directories(recorder.parent_path());
        std::filesystem::copy_file(recorderProgram, recorder);
        home.write(
            "config/framewell/watchers.json",
            R"([{"displayName": "Vidcap", "matchSubstrings": ["/fwtest-vidcap"], "activeCpuThreshold": 0,)"
            R"( "plainExplanation": "Vidcap records the screen.", "fixHint": "Quit Vidcap."}])");
        std::vector<std::string> all = {binary, recorder.string()};
        all.insert(all.end(), arguments.begin(), arguments.end());
        space = ProcessNamespace::start(script, all,
                                        {"XDG_CONFIG_HOME=" + (home.path() / "config").string(),
                                         "XDG_RUNTIME_DIR=" + (home.path() / "run").string(),
                                         "DISPLAY=", "WAYLAND_DISPLAY=", "PIPEWIRE_REMOTE="},
                                        whyNot);
    }

    // The next line, which must be one JSON object.
    std::optional<json> nextLine(std::chrono::milliseconds timeout) {
        const std::optional<std::string> line = space->shell().readLine(timeout);
        if (!line) {
            return std::nullopt;
        }
        EXPECT_TRUE(json::accept(*line)) << *line;
        return json::accept(*line) ? json::parse(*line) : json::object();
    }
    // Whether a line that `test` accepts comes within `timeout`.
    bool lineWhere(auto test, std::chrono::milliseconds timeout) {
        const auto until = Clock::now() + timeout;
        while (Clock::now() < until) {
            auto line = nextLine(std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()));
            if (!line) {
                return false;
            }
            if (test(*line)) {
                return true;
            }
        }
        return false;
    }

    TemporaryFolder home;
    std::string whyNot;
    std::unique_ptr<ProcessNamespace> space;
};

bool namesVidcap(const json& line) {
    for (const char* list : {"activeFindings", "standbyFindings"}) {
        for (const json& finding : line.value(list, json::array())) {
            if (finding.value("name", "") == "Vidcap") {
                return true;
            }
        }
    }
    return false;
}

// The recorder, here a copy of sleep, starts while the watch runs, then quits.
TEST(WatchThisMachine, AnAppThatStartsOrQuitsIsToldWithinAPoll) {
    WatchOfItsOwn watch(
        "/bin/sleep",
        "\"$0\" --watch & while read -r step; do case $step in "
        "start) \"$1\" 60 & app=$! ;; stop) { kill $app; wait $app; } 2>/dev/null ;; esac; done",
        {});
    if (!watch.space) {
        GTEST_SKIP() << watch.whyNot;
    }
    const std::optional<json> first = watch.nextLine(30s);
    ASSERT_TRUE(first) << "no line at the first scan";
    EXPECT_FALSE(namesVidcap(*first));

    watch.space->send("start");
    ASSERT_TRUE(watch.lineWhere(namesVidcap, onePoll)) << "no line named the recorder that started";
    watch.space->send("stop");
    EXPECT_TRUE(watch.lineWhere([](const json& line) { return !namesVidcap(line); }, onePoll))
        << "no line without the recorder that quit";
}

// The recorder, here a shell that keeps busy, runs from the start: its %CPU differs at every scan, and
// nothing else changes. Fourteen seconds print nothing after the first line.
TEST(WatchThisMachine, FourteenQuietSecondsPrintOnlyTheFirstLine) {
    // Busy for a few milliseconds in every 50: never the same %CPU twice. Active at any load (its entry's
    // threshold is 0): on a machine too busy to give it its share, one hovering at its threshold would
    // turn idle and active again, which is news.
    WatchOfItsOwn watch("/bin/sh", "\"$1\" -c \"$2\" >/dev/null 2>&1 & \"$0\" --watch",
                        {"while :; do i=0; while [ $i -lt 3000 ]; do i=$((i+1)); done; sleep 0.05; done"});
    if (!watch.space) {
        GTEST_SKIP() << watch.whyNot;
    }
    const std::optional<json> first = watch.nextLine(30s);
    ASSERT_TRUE(first);
    ASSERT_EQ(first->at("activeFindings").size(), 1u) << first->dump();
    EXPECT_EQ(first->at("activeFindings").at(0).at("name"), "Vidcap");
    EXPECT_EQ(first->at("standbyFindings").size(), 0u);

    EXPECT_EQ(watch.nextLine(14s), std::nullopt);
}

} // namespace
} // namespace framewell
