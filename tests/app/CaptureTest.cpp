/*
 * Runs the built program as a child process and checks that its capture, simulate and report modes
 * agree with one another. The fixture starts a private X server and a window whose process, class
 * and desktop entry belong together. The tests then call the program through one helper that
 * collects its exit status and both output streams. A captured folder is fed back in an
 * environment without that display or desktop entry, so what the replay prints about them has to
 * come from the folder. Reports are compared only after their changing parts are masked and their
 * lists sorted.
 */
#include "model/FileUrl.h"
#include "tests/desktop/DiesWithTest.h"
#include "tests/desktop/TempDesktopEntries.h"
#include "tests/desktop/TestWindowProcess.h"
#include "tests/desktop/XServer.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/WaitUntil.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace framewell {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using nlohmann::json;
using testing::ChildProcess;
using testing::diesWithTest;
using testing::TempDesktopEntries;
using testing::TemporaryFolder;
using testing::TestWindowProcess;
using testing::waitUntil;
using testing::XServer;

// A file that cannot be opened gives an empty string rather than an error, so a missing capture
// file shows up later, as a JSON parse exception or a failed comparison.
std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The exit status stays -1 when the program did not end within the time limit, which keeps a hang
// apart from the statuses 0 and 2 that the tests expect.
struct ProgramRun {
    int exitStatus = -1;
    std::string out;
    std::string err;
};

// A window of "obs-studio" (a copy of the test client under that name, so that its process matches the
// catalog) with a desktop entry that names it, on a server of the test's own.
class CaptureTest : public ::testing::Test {
protected:
    // Without an X server the skip returns from here and the test body does not run. TearDown
    // still does, with both pointers null.
    void SetUp() override {
        std::string whyNot;
        server_ = XServer::startXvfb(whyNot);
        if (!server_) {
            GTEST_SKIP() << "no X server: " << whyNot;
        }
        // The entry's names differ from the catalog's plain "OBS Studio", so a report shows which
        // source it took the name from. StartupWMClass equals the class the window is started with
        // below, which ties the window to this entry.
        entries_.write(TempDesktopEntries::Dir::second, "com.obsproject.Studio.desktop",
                       "[Desktop Entry]\nType=Application\nName=OBS Studio (Test Entry)\n"
                       "Name[de]=OBS-Studio (Testeintrag)\nStartupWMClass=obs\nExec=obs-studio\n");
        executable_ = dir_ / "bin" / "obs-studio";
        // The copy does not create missing folders, so the parent has to exist first.
        fs::create_directories(executable_.parent_path());
        fs::copy_file(TestWindowProcess::program(), executable_);
        window_ = TestWindowProcess::start(*server_, {"--class", "obs", "--instance", "obs"}, whyNot,
                                           executable_.string());
        ASSERT_TRUE(window_) << whyNot;
    }
    // The window is a client of the server, so it goes first. Resetting a null pointer does
    // nothing, which covers a skipped or failed SetUp.
    void TearDown() override {
        window_.reset();
        server_.reset();
    }

    // Needs the server from SetUp. LC_ALL and LC_MESSAGES outrank LANG in the POSIX locale rules,
    // so they are set beside it, leaving `lang` to pick the language.
    std::vector<std::string> desktopEnvironment(const std::string& lang = "en_US.UTF-8") const {
        std::vector<std::string> environment = entries_.environment();
        // A config folder of the test's own: the developer's settings and catalog stay out of the run.
        environment.insert(environment.end(),
                           {server_->environmentEntry(), "LANG=" + lang, "LC_ALL=", "LC_MESSAGES=", "TZ=UTC",
                            "XDG_CONFIG_HOME=" + (dir_ / "config").string()});
        return environment;
    }

    // Standard output is read through a pipe while errors go to a file, so the program cannot
    // block on a second pipe that nobody is reading. Runs of one test share that file, so they
    // must come one after another.
    ProgramRun framewell(const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment) {
        std::string whyNot;
        const fs::path errors = dir_ / "stderr";
        const auto options =
            diesWithTest({.environment = environment, .captureOutput = true, .errors = errors.string()});
        auto process = ChildProcess::start(FRAMEWELL_BINARY, arguments, options, whyNot);
        EXPECT_TRUE(process) << whyNot;
        ProgramRun run;
        // Output is drained before waiting for the exit, since a child facing a full pipe would
        // never end. The 20 seconds apply to each line, not to the whole run. Each line gets a
        // newline back, even a last one that had none.
        while (auto line = process->readLine(20s)) {
            run.out += *line + "\n";
        }
        run.exitStatus = process->waitForExit(20s).value_or(-1);
        run.err = slurp(errors);
        return run;
    }

    // The report without its date line, with every process's CPU share and uptime masked (ps prints CPU
    // time over elapsed time, which moves between two runs even for an idle process) and each list in the
    // order of its names (a list follows the CPU shares: two busy apps may change places).
    static std::string comparable(const std::string& report) {
        EXPECT_TRUE(report.starts_with("Framewell Report (")) << report;
        // Drops the first line, which holds the date. Were there no newline, npos + 1 wraps to 0
        // and the whole text is kept.
        std::string rest = report.substr(report.find('\n') + 1);
        // For example, "- OBS Studio (Test Entry) (12.3% CPU, up 1:02)" becomes "- OBS Studio
        // (Test Entry) (…)". The pattern needs a number with one decimal and "% CPU", so brackets
        // within a name survive.
        rest = std::regex_replace(rest, std::regex(R"(\([0-9]+\.[0-9]% CPU(, up [^)]*)?\))"), "(…)");
        std::istringstream lines(rest);
        std::string sorted;
        std::vector<std::string> list;
        // Appends the collected entries in sorted order and empties the list for the next one;
        // with nothing collected it adds nothing.
        auto endList = [&] {
            std::sort(list.begin(), list.end());
            for (const std::string& entry : list) {
                sorted += entry + "\n";
            }
            list.clear();
        };
        // A line that does not start with "- " closes the current list, so entries are sorted
        // within their own list only: "- b", "- a", "Other", "- c" becomes "- a", "- b", "Other",
        // "- c". An entry that moved to another list still counts as a difference.
        for (std::string line; std::getline(lines, line);) {
            if (line.starts_with("- ")) {
                list.push_back(line);
                continue;
            }
            endList();
            sorted += line + "\n";
        }
        // A list that runs to the end of the report has no later line to close it.
        endList();
        return sorted;
    }

    // A capture of this machine replays as the live report of the same moment. Its apps may start or end
    // meanwhile (the user's, another test's): a comparison counts only when a capture taken after the live
    // report replays as the one taken before it; else the three are taken again.
    void expectReplayIsLiveReport(const std::vector<std::string>& liveEnvironment) {
        // Same language and time zone as the live runs, but no display, so a difference in the
        // text cannot come from the locale.
        const std::vector<std::string> replay = {"DISPLAY=", "LANG=en_US.UTF-8", "TZ=UTC"};
        std::string simulated;
        std::string live;
        for (int attempt = 0; attempt < 5; ++attempt) {
            // Each attempt gets new folder names, because a capture refuses a directory that
            // already holds files.
            const fs::path before = dir_ / ("before-" + std::to_string(attempt));
            const fs::path after = dir_ / ("after-" + std::to_string(attempt));
            ASSERT_EQ(framewell({"--capture", before.string()}, liveEnvironment).exitStatus, 0);
            ProgramRun liveRun = framewell({"--report"}, liveEnvironment);
            ASSERT_EQ(framewell({"--capture", after.string()}, liveEnvironment).exitStatus, 0);
            ProgramRun first = framewell({"--simulate", before.string(), "--report"}, replay);
            ProgramRun second = framewell({"--simulate", after.string(), "--report"}, replay);
            ASSERT_EQ(first.exitStatus, 0) << first.err;
            simulated = comparable(first.out);
            live = comparable(liveRun.out);
            // An app that starts between the two captures is in the second replay but not in the
            // first, so the attempt is dropped. After five unsettled attempts the last pair is
            // compared all the same.
            if (simulated == comparable(second.out)) {
                break;
            }
        }
        EXPECT_EQ(simulated, live);
    }

    // Declared first and so destroyed last: the running window's executable lies in this folder.
    TemporaryFolder dir_{"capture"};
    TempDesktopEntries entries_;
    std::unique_ptr<XServer> server_;
    fs::path executable_;
    std::unique_ptr<ChildProcess> window_;
};

TEST_F(CaptureTest, ReportNamesTheWindowsApplicationByItsDesktopEntry) {
    // The leading "\n- " and the closing " (" pin the whole name of a list entry. The second case
    // expects the entry's Name[de] for the locale de_DE.
    const std::pair<const char*, const char*> cases[] = {
        {"en_US.UTF-8", "\n- OBS Studio (Test Entry) ("},
        {"de_DE.UTF-8", "\n- OBS-Studio (Testeintrag) ("},
    };
    for (const auto& [lang, helpers] : cases) {
        ProgramRun report = framewell({"--report"}, desktopEnvironment(lang));
        EXPECT_EQ(report.exitStatus, 0) << report.err;
        EXPECT_NE(report.out.find(helpers), std::string::npos) << lang << "\n" << report.out;
    }
}

TEST_F(CaptureTest, CaptureThenSimulateGivesTheSameReport) {
    const fs::path machine = dir_ / "captured";
    ProgramRun capture = framewell({"--capture", machine.string()}, desktopEnvironment());
    ASSERT_EQ(capture.exitStatus, 0) << capture.err;
    EXPECT_EQ(capture.out,
              "framewell: wrote ps.txt, apps.json, displays.json, machine.json, screencasts.json to " +
                  machine.string() + "\n");
    EXPECT_FALSE(fs::exists(machine / "system_profiler.txt")) << "that tool does not exist here";

    // The app is looked up by the process id of the fixture's window, since its place in the array
    // is not fixed.
    json apps = json::parse(slurp(machine / "apps.json"));
    auto app =
        std::find_if(apps.begin(), apps.end(), [&](const json& a) { return a["pid"] == window_->pid(); });
    ASSERT_NE(app, apps.end()) << apps.dump();
    // Compares the whole object, so an additional key fails as well as a wrong value. The URL is
    // that of the running copy, not the entry's Exec value.
    EXPECT_EQ(*app, (json{{"pid", window_->pid()},
                          {"localizedName", "OBS Studio (Test Entry)"},
                          {"bundleIdentifier", "com.obsproject.Studio.desktop"},
                          {"bundleURL", FileUrl::fromPath(executable_.string())->toString()},
                          {"activationPolicy", "regular"}}));
    json displays = json::parse(slurp(machine / "displays.json"));
    EXPECT_EQ(displays["error"], 0);
    ASSERT_EQ(displays["displays"].size(), 1u);
    EXPECT_EQ(displays["displays"][0]["inMirrorSet"], false);
    const json machineFile = json::parse(slurp(machine / "machine.json"));
    EXPECT_EQ(machineFile["platform"], "linux") << "a Linux capture is never replayed as a Mac";
    const int ownPid = machineFile["ownPid"];
    const std::string ps = slurp(machine / "ps.txt");
    // The newline after the path shows that the row ends there, with neither a cut path nor
    // arguments behind it.
    EXPECT_NE(ps.find(" " + executable_.string() + "\n"), std::string::npos) << "the whole path" << ps;
    // Anchored to the start of a row, with padding allowed: process id 412 matches "  412 " but
    // not "1412 ".
    EXPECT_TRUE(std::regex_search(ps, std::regex("(^|\n) *" + std::to_string(ownPid) + " ")))
        << "the capturing process is a row";

    // The replay needs neither the display nor the desktop entries.
    ProgramRun simulated =
        framewell({"--simulate", machine.string(), "--report"}, {"DISPLAY=", "LANG=en_US.UTF-8", "TZ=UTC"});
    ASSERT_EQ(simulated.exitStatus, 0) << simulated.err;
    // Takes fresh captures of its own; the folder captured above is checked by the line after.
    expectReplayIsLiveReport(desktopEnvironment());
    EXPECT_NE(simulated.out.find("\n- OBS Studio (Test Entry) ("), std::string::npos) << simulated.out;
}

TEST_F(CaptureTest, CaptureWritesOnlyIntoANewOrEmptyDirectory) {
    const fs::path used = dir_ / "used";
    fs::create_directories(used);
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // program runs.
    std::ofstream(used / "notes.txt") << "keep me";
    fs::create_directories(dir_ / "empty");
    std::ofstream(dir_ / "plain-file") << "not a directory";
    struct Case {
        std::vector<std::string> arguments;
        int exitStatus;
        std::string err;
    };
    // Refusals exit with 2 and name the path or the missing argument, while accepted directories
    // exit with 0. In the last case the parent folder is missing too, so the program has to create
    // both levels.
    const Case cases[] = {
        {{"--capture", used.string()},
         2,
         "framewell: " + used.string() + ": not empty; a capture goes into a new or empty directory\n"},
        {{"--capture", (dir_ / "plain-file").string()},
         2,
         "framewell: " + (dir_ / "plain-file").string() + ": exists and is not a directory\n"},
        {{"--capture"}, 2, "framewell: --capture needs a directory to write to\n"},
        {{"--capture", (dir_ / "empty").string()}, 0, ""},
        {{"--capture", (dir_ / "new" / "nested").string()}, 0, ""},
    };
    for (const Case& c : cases) {
        ProgramRun run = framewell(c.arguments, desktopEnvironment());
        EXPECT_EQ(run.exitStatus, c.exitStatus) << c.arguments.back();
        EXPECT_EQ(run.err, c.err) << c.arguments.back();
    }
    // A refused capture must leave the directory as it was: the same text in the file, and still
    // just one entry.
    EXPECT_EQ(slurp(used / "notes.txt"), "keep me");
    EXPECT_EQ(std::distance(fs::directory_iterator(used), fs::directory_iterator()), 1);
    EXPECT_TRUE(fs::exists(dir_ / "empty" / "apps.json"));
    EXPECT_TRUE(fs::exists(dir_ / "new" / "nested" / "machine.json"));
}

// The fixture's window is still running, but the program is not told of its display. The capture
// must nevertheless succeed, with an empty app array and a nonzero display error.
TEST_F(CaptureTest, WithoutADisplayTheCaptureHasNoAppsAndAFailedDisplayQuery) {
    const fs::path machine = dir_ / "headless";
    ProgramRun capture =
        framewell({"--capture", machine.string()}, {"DISPLAY=", "LANG=en_US.UTF-8", "TZ=UTC"});
    ASSERT_EQ(capture.exitStatus, 0) << capture.err;
    EXPECT_EQ(json::parse(slurp(machine / "apps.json")), json::array());
    EXPECT_NE(json::parse(slurp(machine / "displays.json"))["error"], 0);
    ProgramRun simulated =
        framewell({"--simulate", machine.string(), "--report"}, {"DISPLAY=", "LANG=en_US.UTF-8", "TZ=UTC"});
    // The live report runs without a display here as well, so both sides name apps without the
    // desktop's help.
    expectReplayIsLiveReport({"DISPLAY=", "LANG=en_US.UTF-8", "TZ=UTC"});
    EXPECT_NE(simulated.out.find("\n- OBS Studio ("), std::string::npos)
        << "without the desktop, the catalog's name\n"
        << simulated.out;
}

} // namespace
} // namespace framewell
