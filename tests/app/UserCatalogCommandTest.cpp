// The real binary with a catalog file of the user's own, on this machine and on a captured one.
#include "tests/support/CommandRun.h"
#include "tests/support/SleepingChild.h"
#include "tests/support/TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace framewell {
namespace {

namespace fs = std::filesystem;
using testing::CommandRun;
using ::testing::HasSubstr;
using ::testing::Not;
using testing::SleepingChild;
using testing::TemporaryFolder;

// A process that only the user's entry knows (ps shows at most 15 bytes of its name), and a catalog
// with that entry and a malformed one.
const std::string childName = "fwvidcap-rec";
const std::string catalog = R"([
  {"displayName": "Vidcap Test Recorder", "matchSubstrings": ["FWVIDCAP"], "activeCpuThreshold": 50,
   "plainExplanation": "Vidcap holds a capture open.", "fixHint": "Quit Vidcap."},
  {"displayName": "Half Written", "matchSubstrings": "fwvidcap"}
])";
const std::string finding = "\n- Vidcap Test Recorder (";

class UserCatalogCommandTest : public ::testing::Test {
protected:
    UserCatalogCommandTest() : child(folder.path(), childName) {}

    CommandRun framewell(const std::vector<std::string>& arguments, const TemporaryFolder& config) const {
        // No display: the scan names processes from the catalogs alone.
        return CommandRun(FRAMEWELL_BINARY, arguments,
                          {"XDG_CONFIG_HOME=" + config.path().string(), "DISPLAY="});
    }
    std::string catalogFile(const TemporaryFolder& config) const {
        return (config / "framewell" / "watchers.json").string();
    }
    std::string malformedLine(const std::string& file) const {
        return "framewell: " + file +
               ": entry 2 (\"Half Written\"): \"matchSubstrings\" must be a list of texts; "
               "this entry is not used\n";
    }

    TemporaryFolder folder;
    SleepingChild child;
    TemporaryFolder config;
};

TEST_F(UserCatalogCommandTest, ReportFindsWhatTheUsersEntryKnowsAndNamesTheMalformedOneOnce) {
    TemporaryFolder none;
    EXPECT_THAT(framewell({"--report"}, none).output, Not(HasSubstr(finding))) << "no file, no such finding";

    config.write("framewell/watchers.json", catalog);
    const CommandRun run = framewell({"--report"}, config);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_THAT(run.output, HasSubstr("\nOther open helpers:\n"));
    EXPECT_THAT(run.output, HasSubstr(finding)) << "idle, so open rather than active";
    EXPECT_EQ(run.errors, malformedLine(catalogFile(config)));
    EXPECT_EQ(TemporaryFolder::names(config / "framewell"), std::vector<std::string>{"watchers.json"})
        << "nothing is written";
}

TEST_F(UserCatalogCommandTest, ACaptureCarriesTheCatalogThatItsReplayScansWith) {
    config.write("framewell/watchers.json", catalog);
    const fs::path machine = folder / "captured";
    const CommandRun capture = framewell({"--capture", machine.string()}, config);
    ASSERT_EQ(capture.exitCode, 0) << capture.errors;
    EXPECT_THAT(capture.output, HasSubstr("machine.json, screencasts.json, watchers.json to "));
    EXPECT_EQ(TemporaryFolder::read(machine / "watchers.json"), catalog) << "byte for byte";

    // Elsewhere, after the process ended, for someone with a catalog of their own (which would be named
    // if it were read): the replay scans with the machine's catalog and tells that file's problems.
    TemporaryFolder helper;
    helper.write("framewell/watchers.json", R"([{"displayName": "The helper's own"}])");
    child.endNow();
    const CommandRun replay = framewell({"--simulate", machine.string(), "--report"}, helper);
    EXPECT_EQ(replay.exitCode, 0) << replay.errors;
    EXPECT_THAT(replay.output, HasSubstr(finding));
    EXPECT_EQ(replay.errors, malformedLine((machine / "watchers.json").string()));
}

TEST_F(UserCatalogCommandTest, AFileThatCannotBeReadIsToldAndNeitherUsedNorCopied) {
    fs::create_directories(config / "framewell" / "watchers.json");
    const std::string line = "framewell: " + catalogFile(config) + ": not a regular file; ";
    const CommandRun report = framewell({"--report"}, config);
    EXPECT_EQ(report.exitCode, 0);
    EXPECT_EQ(report.errors, line + "none of its entries are used\n");

    const fs::path machine = folder / "captured";
    const CommandRun capture = framewell({"--capture", machine.string()}, config);
    EXPECT_EQ(capture.exitCode, 0) << "the capture of the machine itself goes on";
    EXPECT_EQ(capture.errors, line + "not copied\n");
    EXPECT_FALSE(fs::exists(machine / "watchers.json"));
}

} // namespace
} // namespace framewell
