// The numbers that are formatted and read "without locale" stay so under a decimal-comma LC_NUMERIC,
// which a Qt application gets at start-up from the user's environment (QCoreApplication calls
// setlocale(LC_ALL, "")). printf, strtod and std::stod would write and read a comma there.
#include "engine/CulpritScan.h"
#include "engine/ProcessTable.h"
#include "model/SnapshotJson.h"
#include "services/DateFormatter.h"
#include "services/posix/PosixChildProcesses.h"
#include "services/simulated/SimulatedMachine.h"
#include "tests/support/FixedDateFormatter.h"
#include "tests/support/TemporaryFolder.h"
#include "text/NumberText.h"

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace framewell {
namespace {

using FixedDates = testing::FixedDateFormatter;

std::string printfOneDecimal(double value) {
    char printed[400];
    std::snprintf(printed, sizeof printed, "%.1f", value);
    return printed;
}

// Puts the process in a German locale: an installed one when there is one, else one that localedef
// compiles into a temporary directory named by LOCPATH, which needs no root.
class CommaLocale : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8"}) {
            if (std::setlocale(LC_ALL, name) != nullptr) {
                return;
            }
        }
        const std::filesystem::path localedef = "/usr/bin/localedef";
        if (!std::filesystem::exists(localedef) ||
            !std::filesystem::exists("/usr/share/i18n/locales/de_DE")) {
            GTEST_SKIP() << "no de_DE locale is installed and localedef or its de_DE source is missing "
                            "(Debian package locales)";
        }
        const std::string directory = directory_.emplace("locale").path().string();
        // localedef's exit status also reports mere warnings; whether setlocale accepts the result decides.
        PosixChildProcesses().run(localedef.string(),
                                  {"-i", "de_DE", "-f", "UTF-8", directory + "/de_DE.UTF-8"});
        ::setenv("LOCPATH", directory.c_str(), 1);
        if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
            GTEST_SKIP() << "localedef could not build de_DE.UTF-8 in " << directory;
        }
    }

    void TearDown() override {
        std::setlocale(LC_ALL, "C");
        if (directory_) {
            ::unsetenv("LOCPATH");
            directory_.reset();
        }
    }

private:
    std::optional<testing::TemporaryFolder> directory_;
};

TEST_F(CommaLocale, NumbersAreWrittenAndReadWithAPoint) {
    ASSERT_EQ(printfOneDecimal(12.5), "12,5")
        << "the comma locale is not in effect; the test would prove nothing";
    ASSERT_EQ(std::strtod("0.35", nullptr), 0.0) << "strtod should stop at the point under a comma locale";

    // Exactly printf's "%.1f" digits and rounding, with the C locale's point.
    for (double value : {0.0, 0.04, 0.05, 0.25, 0.35, 1.45, 12.5, 99.95, 100.0, 1234567.89, -3.25}) {
        std::string expected = printfOneDecimal(value);
        std::replace(expected.begin(), expected.end(), ',', '.');
        EXPECT_EQ(formatOneDecimal(value), expected) << value;
    }

    // The %CPU column: 0.35 is read as 0.35 (strtod would give 0 and an idle daemon), and a column written
    // with a comma is still not a number.
    MachineFiles files;
    files.psOutput =
        "  312  0.35    02:10:05 /usr/libexec/replayd\n"
        " 4711  12,5       12:01 /Applications/zoom.us.app/Contents/MacOS/zoom.us\n"
        " 4800  12.5       07:00 /Applications/zoom.us.app/Contents/Frameworks/caphost.app/caphost\n";
    const std::vector<ProcessRow> rows = parsePsOutput(*files.psOutput);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].cpu, 0.35);
    EXPECT_EQ(rows[1].cpu, 12.5);

    auto machine = SimulatedMachine::fromFiles(std::move(files));
    const DiagnosticSnapshot snapshot =
        CulpritScan(machine->services(), [] { return std::chrono::system_clock::time_point(); })
            .scan({})
            .snapshot;
    EXPECT_TRUE(snapshot.captureDaemonBusy);
    const std::string report =
        snapshot.plainEnglishReport(FixedDates().mediumDateShortTime(snapshot.checkedAt));
    EXPECT_NE(report.find("macOS Screen Capture Daemon (replayd): CPU activity (0.3% CPU)"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("\n- Zoom (12.5% CPU, up 7m): "), std::string::npos) << report;
}

// A script reading `--report --json` gets JSON numbers with a point whatever the tray's locale, and the
// text parses back to the same values.
TEST_F(CommaLocale, JsonNumbersKeepTheirPoint) {
    ASSERT_EQ(printfOneDecimal(12.5), "12,5") << "the comma locale is not in effect";
    MachineFiles files;
    files.psOutput =
        "  312  0.35    02:10:05 /usr/libexec/replayd\n"
        " 4800  12.5       07:00 /Applications/zoom.us.app/Contents/Frameworks/caphost.app/caphost\n";
    const DiagnosticSnapshot snapshot = CulpritScan(SimulatedMachine::fromFiles(std::move(files))->services(),
                                                    [] { return std::chrono::system_clock::time_point(); })
                                            .scan({})
                                            .snapshot;
    const std::string text = snapshotJson(snapshot);
    EXPECT_NE(text.find("\"replaydCPU\": 0.35,"), std::string::npos) << text;
    EXPECT_NE(text.find("\"cpuPercent\": 12.5,"), std::string::npos) << text;
    const auto parsed = nlohmann::json::parse(text);
    EXPECT_EQ(parsed.at("replaydCPU").get<double>(), 0.35);
    EXPECT_EQ(parsed.at("activeFindings").at(0).at("cpuPercent").get<double>(), 12.5);
}

} // namespace
} // namespace framewell
