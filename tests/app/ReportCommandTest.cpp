#include "tests/support/CommandRun.h"
#include "tests/support/TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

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
                ::testing::MatchesRegex("framewell: .*/framewell/settings.json: larger than 4 MB; "
                                        "using the default settings .*\n"));
    EXPECT_EQ(TemporaryFolder::read(config / "framewell/settings.json"), settings);
}

} // namespace
} // namespace framewell
