#include "tests/support/CommandRun.h"
#include "tests/support/TemporaryFolder.h"

#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <sys/socket.h>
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

// Whatever the run waits for (here an X server that takes the connection and never answers, on the word
// of DISPLAY), the report ends within its time limit (30 s; 2 s here, through FRAMEWELL_REPORT_SECONDS):
// one line and exit 1. A limit given that way can only shorten it.
TEST_F(ReportCommandTest, ARunThatWaitsPastItsDeadlineIsStoppedWithOneLine) {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    int display = 90;
    for (; display < 200; ++display) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(6000 + display));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            break;
        }
    }
    ASSERT_LT(display, 200) << "no free X display port";
    ASSERT_EQ(::listen(listener, 4), 0);
    const std::string silentDisplay = "DISPLAY=127.0.0.1:" + std::to_string(display);
    const auto start = std::chrono::steady_clock::now();
    const CommandRun run(
        FRAMEWELL_BINARY, {"--report"},
        {"XDG_CONFIG_HOME=" + config.path().string(), silentDisplay, "FRAMEWELL_REPORT_SECONDS=2"},
        CommandRun::Output::file, std::chrono::seconds(60));
    const auto took = std::chrono::steady_clock::now() - start;
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors, "framewell: the report took longer than 2 s and was stopped\n");
    EXPECT_GE(took, std::chrono::seconds(2));
    EXPECT_LT(took, std::chrono::seconds(7));

    // What is no whole number of seconds from 1 leaves the 30 s: the run outlives the second and a half
    // that the test waits for it (one read as "1" would not).
    for (const char* given : {"1.5", "1s", "0", "-1"}) {
        const CommandRun ignored(FRAMEWELL_BINARY, {"--report"},
                                 {"XDG_CONFIG_HOME=" + config.path().string(), silentDisplay,
                                  std::string("FRAMEWELL_REPORT_SECONDS=") + given},
                                 CommandRun::Output::file, std::chrono::milliseconds(1500));
        EXPECT_TRUE(ignored.timedOut) << given;
    }
    ::close(listener);
}

} // namespace
} // namespace framewell
