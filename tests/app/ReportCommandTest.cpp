#include "tests/support/CommandRun.h"
#include "tests/support/TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

namespace framewell {
namespace {

using testing::CommandRun;
using ::testing::HasSubstr;
using ::testing::Not;
using testing::TemporaryFolder;

const std::string machine = std::string(FRAMEWELL_SOURCE_DIR) + "/tests/data/machines/mac-with-obs";

class ReportCommandTest : public ::testing::Test {
protected:
    CommandRun report(const std::vector<std::string>& arguments) {
        return CommandRun(FRAMEWELL_BINARY, arguments, {"XDG_CONFIG_HOME=" + config.path().string()});
    }
    TemporaryFolder config;
};

TEST_F(ReportCommandTest, PrintsTheFirstSnapshotsReportAndWritesNothing) {
    auto run = report({"--simulate", machine, "--report"});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_THAT(run.output, ::testing::StartsWith("Framewell Report ("));
    EXPECT_THAT(run.output, HasSubstr("Status: Check for screen sharing\n"));
    EXPECT_THAT(run.output, HasSubstr("- OBS Studio (3.2% CPU, up 12m)"));
    EXPECT_THAT(run.output, ::testing::EndsWith("- zoom.us (0.0% CPU)\n"));
    EXPECT_EQ(run.errors, "");
    EXPECT_TRUE(std::filesystem::is_empty(config.path()));
}

TEST_F(ReportCommandTest, LeavesOutWhatTheSettingsFileMutes) {
    const std::string settings =
        R"({"framewell.mutedNames": ["OBS Studio"], "framewell.quietWhenClear": false})";
    config.write("framewell/settings.json", settings);
    auto run = report({"--report", "--simulate", machine});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_THAT(run.output, Not(HasSubstr("OBS Studio")));
    EXPECT_THAT(run.output, HasSubstr("Status: No obvious Mac display issue found\n"));
    EXPECT_THAT(run.output, HasSubstr("- zoom.us (0.0% CPU)"));
    EXPECT_EQ(TemporaryFolder::read(config / "framewell/settings.json"), settings);
}

TEST_F(ReportCommandTest, CorruptSettingsAreNamedAndLeftAsTheyWere) {
    const std::string damaged = R"({"framewell.mutedNames": ["OBS Studio")";
    config.write("framewell/settings.json", damaged);
    auto run = report({"--simulate", machine, "--report"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_THAT(run.output, HasSubstr("- OBS Studio"));
    EXPECT_THAT(run.errors, ::testing::MatchesRegex("framewell: .*/framewell/settings.json: invalid JSON .*; "
                                                    "using the default settings \\(the next change moves "
                                                    "the file aside\\)\n"));
    EXPECT_EQ(TemporaryFolder::read(config / "framewell/settings.json"), damaged);
    EXPECT_EQ(TemporaryFolder::names(config / "framewell"), std::vector<std::string>{"settings.json"});
}

// A settings file that no person wrote must not keep the program from starting (it once ended in bad_alloc).
TEST_F(ReportCommandTest, OversizedSettingsAreNamedAndIgnored) {
    const std::string settings =
        R"({"framewell.mutedNames": ["OBS Studio"], "padding": ")" + std::string(5 << 20, 'x') + "\"}";
    config.write("framewell/settings.json", settings);
    auto run = report({"--simulate", machine, "--report"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_THAT(run.output, HasSubstr("- OBS Studio")) << "the default settings mute nothing";
    EXPECT_THAT(run.errors,
                ::testing::MatchesRegex("framewell: .*/framewell/settings.json: larger than 4 MiB; "
                                        "using the default settings .*\n"));
    EXPECT_EQ(TemporaryFolder::read(config / "framewell/settings.json"), settings);
}

// A machine folder someone sent: names (an app's and a catalog entry's) and an explanation that try to add
// a clear status line and a list of apps of their own. Each finding stays one line of the report that
// Copy report and a pipe get, byte for byte.
TEST_F(ReportCommandTest, NamesFromAMachineFolderCannotAddLinesToTheReport) {
    TemporaryFolder sent;
    const std::string forgery = "\nStatus: No obvious Mac display issue found\n\nApps to check:\n- Nothing";
    sent.write("ps.txt", "  501   3.2       12:34 /Applications/OBS.app/Contents/MacOS/OBS\n"
                         "  502   2.0       00:45 /Applications/Vidcap.app/Contents/MacOS/vidcapd\n");
    const nlohmann::json app = {{"pid", 501}, {"localizedName", "OBS" + forgery}};
    const nlohmann::json entry = {{"displayName", "Vidcap\u2028Status: fine\u202e"},
                                  {"matchSubstrings", {"vidcapd"}},
                                  {"activeCpuThreshold", 1},
                                  {"plainExplanation", "Records." + forgery},
                                  {"fixHint", "Quit it."}};
    sent.write("apps.json", nlohmann::json::array({app}).dump());
    sent.write("watchers.json", nlohmann::json::array({entry}).dump());
    sent.write("system_profiler.txt", "Graphics/Displays:\n"); // a Mac whose displays could all be checked
    auto run = report({"--simulate", sent.path().string(), "--report"});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    const std::string r = "\uFFFD";
    const std::string forged =
        r + "Status: No obvious Mac display issue found" + r + r + "Apps to check:" + r + "- Nothing";
    EXPECT_EQ(run.output.substr(run.output.find('\n') + 1),
              "Status: Check for screen sharing\n"
              "macOS Screen Capture Daemon (replayd): Idle\n"
              "\n"
              "Apps to check:\n"
              "- OBS" +
                  forged +
                  " (3.2% CPU, up 12m): OBS keeps macOS Display Capture alive whenever a screen "
                  "source is in your scene \u2014 even when you are not recording.\n"
                  "- Vidcap" +
                  r + "Status: fine" + r + " (2.0% CPU, up <1m): Records." + forged + "\n");
    EXPECT_EQ(run.errors, "");
}

// Output that went nowhere is never a silent failure: a full device and a closed standard output (">&-",
// whose number a file opened later would otherwise take) each give one line and exit 1.
TEST_F(ReportCommandTest, AReportThatCannotBeWrittenSaysSoInOneLine) {
    const std::pair<CommandRun::Output, std::string> cases[] = {
        {CommandRun::Output::fullDevice, "No space left on device"},
        {CommandRun::Output::closed, "standard output is closed"},
    };
    for (const auto& [to, why] : cases) {
        for (bool json : {false, true}) {
            std::vector<std::string> arguments = {"--simulate", machine, "--report"};
            if (json) {
                arguments.push_back("--json");
            }
            const CommandRun run(FRAMEWELL_BINARY, arguments, {"XDG_CONFIG_HOME=" + config.path().string()},
                                 to);
            EXPECT_EQ(run.exitCode, 1) << why << (json ? " (JSON)" : "");
            EXPECT_EQ(run.errors, "framewell: the report could not be written: " + why + "\n");
        }
    }
    EXPECT_TRUE(std::filesystem::is_empty(config.path()));
}

// TZ names a file that the C library opens for the date line; a FIFO there (no writer ever comes) is not
// opened, and the date is UTC.
TEST_F(ReportCommandTest, ATimeZoneThatIsAFifoDoesNotHoldTheReport) {
    const std::filesystem::path fifo = config / "zone";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const CommandRun run(FRAMEWELL_BINARY, {"--simulate", machine, "--report"},
                         {"XDG_CONFIG_HOME=" + config.path().string(), "TZ=:" + fifo.string()},
                         CommandRun::Output::file, std::chrono::seconds(10));
    ASSERT_FALSE(run.timedOut) << "the report waited on the FIFO";
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_THAT(run.output, HasSubstr("Status: Check for screen sharing\n"));
    EXPECT_EQ(run.errors, "");
}

} // namespace
} // namespace framewell
