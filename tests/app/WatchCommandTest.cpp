// `framewell --watch` on simulated machines: its command line, its lines, and what ends it.
#include "tests/support/ChildProcess.h"
#include "tests/support/CommandRun.h"
#include "tests/support/TemporaryFolder.h"

#include <csignal>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace framewell {
namespace {

using namespace std::chrono_literals;
using testing::ChildProcess;
using testing::CommandRun;
using testing::TemporaryFolder;

const std::string binary = FRAMEWELL_BINARY;
// Ends with a slash, so a test appends a bare machine name: examples + "idle-mac".
const std::string examples = std::string(FRAMEWELL_SOURCE_DIR) + "/examples/machines/";

// Each case must exit with status 2, print nothing on standard output and give exactly the
// expected text on standard error. The error is compared whole, so extra output fails the case
// too.
TEST(Watch, MistakesOnItsCommandLineAreOneLineAndStatusTwo) {
    TemporaryFolder folder;
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    const Case cases[] = {
        {{"--watch=yaml"}, "framewell: --watch prints JSON lines, or waybar's with --watch=waybar\n"},
        {{"--watch", "--report"}, "framewell: --watch runs until stopped: not with --report or --capture\n"},
        {{"--capture", (folder / "m").string(), "--watch=waybar"},
         "framewell: --watch runs until stopped: not with --report or --capture\n"},
        {{"--watch", "--json"}, "framewell: --json goes with --report\n"},
    };
    for (const Case& c : cases) {
        // The 20 s limit bounds a case whose mistake goes unnoticed: a watch that did start would
        // otherwise run on and hold up the test.
        const CommandRun run(binary, c.args, {}, CommandRun::Output::file, 20s);
        EXPECT_EQ(run.exitCode, 2) << c.args[0];
        EXPECT_EQ(run.output, "");
        EXPECT_EQ(run.errors, c.error);
    }
    // The third case names a path inside this folder as its capture target, so a capture that
    // began before the refusal would leave an entry here.
    EXPECT_TRUE(TemporaryFolder::names(folder.path()).empty()) << "nothing captured";
}

// A running watch with an empty config folder, no display, and standard error kept in a file while
// standard output is read line by line. A failed start leaves app null, so tests check it before
// use.
class WatchRun {
public:
    explicit WatchRun(const std::vector<std::string>& arguments) {
        std::string why;
        app = ChildProcess::start(
            binary, arguments,
            {.environment = {"XDG_CONFIG_HOME=" + config.path().string(), "DISPLAY=", "WAYLAND_DISPLAY="},
             .captureOutput = true,
             .errors = (errors.path() / "stderr").string()},
            why);
        // A constructor cannot use the ASSERT macros, which return from the function, so the
        // failure is recorded here and the caller stops on the null app.
        if (!app) {
            ADD_FAILURE() << why;
        }
    }
    // An unreadable file gives "?" rather than an empty text, so a check for silence cannot pass
    // by mistake.
    std::string stderrText() const { return TemporaryFolder::read(errors.path() / "stderr").value_or("?"); }

    TemporaryFolder config;
    TemporaryFolder errors;
    // Declared last, so it is destroyed first, while the folders it was started with still exist.
    std::unique_ptr<ChildProcess> app;
};

// Each stop a session or a bar sends ends the watch at once, with status 0 and not a word: the stop was
// asked for.
TEST(Watch, EachStopSignalEndsItWithStatusZero) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        WatchRun run({"--watch", "--simulate", examples + "obs-recording"});
        ASSERT_TRUE(run.app);
        // Waiting for the first line proves the watch is up and scanning before the signal goes
        // out; one sent during startup could hit the default action instead.
        const std::optional<std::string> line = run.app->readLine(20s);
        ASSERT_TRUE(line) << run.stderrText();
        const auto object = nlohmann::json::parse(*line);
        EXPECT_EQ(object.at("headline"), "Check for screen sharing");
        EXPECT_EQ(object.at("activeFindings").at(0).at("name"), "OBS Studio");
        ::kill(run.app->pid(), signal);
        // A process killed by the signal itself would give 128 plus its number, 143 for SIGTERM,
        // so 0 means that the watch handled it and exited.
        EXPECT_EQ(run.app->waitForExit(5s), 0);
        EXPECT_EQ(run.stderrText(), "");
    }
}

TEST(Watch, EitherFormatGivesTheFirstScanOnOneLine) {
    WatchRun json({"--watch", "--simulate", examples + "sidecar-mirror"});
    WatchRun waybar({"--watch=waybar", "--simulate", examples + "sidecar-mirror"});
    ASSERT_TRUE(json.app && waybar.app);
    const std::optional<std::string> first = json.app->readLine(20s);
    ASSERT_TRUE(first);
    EXPECT_EQ(nlohmann::json::parse(*first).at("overall"), "blocking");
    const std::optional<std::string> bar = waybar.app->readLine(20s);
    ASSERT_TRUE(bar);
    // Compares the whole object: a missing or additional key fails, while key order does not
    // matter. The text "2" matches the two findings that follow the headline in the tooltip, whose
    // line breaks are escaped in the JSON and so do not split the line.
    EXPECT_EQ(
        nlohmann::json::parse(*bar),
        (nlohmann::json{{"text", "2"},
                        {"tooltip", "Display Mirroring is turned on\n"
                                    "Display Mirroring is turned on: Mirroring your screen (including to "
                                    "AirPlay, Sidecar, or a second monitor) often breaks HDCP copy "
                                    "protection and blacks out streaming video.\n"
                                    "Virtual or wireless display detected: Turn off any virtual or "
                                    "wireless display temporarily and check whether the picture "
                                    "returns."},
                        {"class", "blocking"},
                        {"alt", "blocking"}}));
}

// A line that cannot be written for any other reason than a reader that went is told, and ends the watch.
TEST(Watch, ALineThatCannotBeWrittenIsOneLineOnStderrAndStatusOne) {
    const std::pair<CommandRun::Output, const char*> cases[] = {
        {CommandRun::Output::fullDevice, "framewell: a line could not be written: No space left on device\n"},
        {CommandRun::Output::closed, "framewell: a line could not be written: standard output is closed\n"},
    };
    for (const auto& [output, error] : cases) {
        // Even an idle machine will do, because the first scan already has a line to write.
        const CommandRun run(binary, {"--watch", "--simulate", examples + "idle-mac"}, {}, output, 20s);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.errors, error);
    }
}

// A bar that reads one line and goes (head, a bar restarting) ends the watch on a machine that has
// nothing more to say, silently: it does not wait for a next line to find the pipe closed.
TEST(Watch, EndsWhenItsReaderGoes) {
    // After -c and its script, sh takes the next arguments as $0 and $1, so both paths arrive
    // quoted and need no escaping. The pipeline's status is that of head, its last command, so a
    // watch that lingers shows up as a timeout, not in the exit code.
    const CommandRun run(
        "/bin/sh",
        {"-c", "\"$0\" --watch=waybar --simulate \"$1\" | head -n 1", binary, examples + "obs-recording"},
        {"DISPLAY=", "WAYLAND_DISPLAY="}, CommandRun::Output::file, 20s);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.errors, "");
    // Stops here unless there is exactly one line, since parsing empty output or two objects would
    // throw.
    ASSERT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
    EXPECT_EQ(nlohmann::json::parse(run.output).at("class"), "watch");
}

} // namespace
} // namespace framewell
