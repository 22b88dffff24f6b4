/*
 * Checks text in the format of ps in both directions: parsePsOutput turns it into ProcessRow
 * values, and psTableText writes rows back out. Between them sits readProcessTable, which gets its
 * rows from a child process or from a platform table handed to it. CannedProcesses stands in for
 * the child process, so no real ps runs and the tests can see what would have been started. The
 * last test joins the two directions: cleaned commands are written as text, parsed again and
 * compared with the rows they came from.
 */
#include "engine/ProcessTable.h"

#include "model/PsTableText.h"
#include "tests/support/FixedProcessTable.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

namespace framewell {
namespace {

// Gives the same output to every run, whatever is asked for; nullopt plays a tool that gave no
// output. Executable and arguments go into one flat list, so a single comparison checks the
// program, its arguments and their order, and an empty list proves that nothing was started.
class CannedProcesses final : public ChildProcesses {
public:
    explicit CannedProcesses(std::optional<std::string> output) : output_(std::move(output)) {}
    std::optional<std::string> run(const std::string& executable,
                                   const std::vector<std::string>& arguments) override {
        calls.push_back(executable);
        for (const auto& a : arguments) {
            calls.push_back(a);
        }
        return output_;
    }
    // Grows with each run and is not cleared, so a check that nothing ran has to come before the
    // first call that does run something.
    std::vector<std::string> calls;

private:
    std::optional<std::string> output_;
};

TEST(ParsePsOutput, ReadsTheFourColumns) {
    // The elapsed time stays text, days included, and the padding that lines up the columns is
    // dropped.
    auto rows = parsePsOutput("  812  14.2    01:05:31 /Applications/OBS.app/Contents/MacOS/OBS\n"
                              "    1   0.1 07-21:28:18 /sbin/launchd\n");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (ProcessRow{812, 14.2, "01:05:31", "/Applications/OBS.app/Contents/MacOS/OBS"}));
    EXPECT_EQ(rows[1], (ProcessRow{1, 0.1, "07-21:28:18", "/sbin/launchd"}));
}

TEST(ParsePsOutput, SkipsOnlyTheLinesThatDoNotParse) {
    struct Case {
        const char* line;
        std::optional<ProcessRow> row;
    };
    // A row stands for a line that must parse, nullopt for one that must vanish without a trace.
    // The PID bound is exact: 2147483648 is one more than INT32_MAX and fails, while -2147483648
    // is INT32_MIN and passes. 1e400 is beyond the range of a double and is refused, but 1e-400
    // underflows to 0 and is kept. At the end of a command a no-break space is trimmed and a
    // carriage return stays. In the last case U+2028 acts as the separator and leaves no command
    // behind it.
    const Case cases[] = {
        {"", std::nullopt},
        {"      \t ", std::nullopt},
        {"  PID  %CPU     ELAPSED COMM", std::nullopt},
        {"  12   0.0 00:01", std::nullopt},            // three columns
        {"  12   0,5 00:01 /bin/comma", std::nullopt}, // decimal comma
        {"  12   abc 00:01 /bin/x", std::nullopt},
        {"  12   nan 00:01 /bin/x", std::nullopt},
        {"  12   inf 00:01 /bin/x", std::nullopt},
        // Not finite in any spelling, and no number so large that it reads as infinity.
        {"  12   -nan 00:01 /bin/x", std::nullopt},
        {"  12   +INF 00:01 /bin/x", std::nullopt},
        {"  12   infinity 00:01 /bin/x", std::nullopt},
        {"  12   1e400 00:01 /bin/x", std::nullopt},
        {"  12   -1e999 00:01 /bin/x", std::nullopt},
        {" 1.5   0.0 00:01 /bin/x", std::nullopt},
        {"2147483648 0.0 00:01 /bin/x", std::nullopt}, // beyond 32 bits
        {"-2147483648 0.0 00:01 /bin/x", ProcessRow{INT32_MIN, 0, "00:01", "/bin/x"}},
        {"+7 +1.5 00:01 /bin/x", ProcessRow{7, 1.5, "00:01", "/bin/x"}},
        {"+-7 0.0 00:01 /bin/x", std::nullopt},
        {"7 1e1 00:01 /bin/x", ProcessRow{7, 10, "00:01", "/bin/x"}},
        {"7 .5 00:01 /bin/x", ProcessRow{7, 0.5, "00:01", "/bin/x"}},
        {"7 1e-400 00:01 /bin/x", ProcessRow{7, 0, "00:01", "/bin/x"}}, // too small to tell from zero
        {"7 0x1p3 00:01 /bin/x", std::nullopt},
        // The command keeps inner spaces; one separator is consumed after the elapsed time, no more.
        {" 633 1.1 03:12:45 /Applications/Sublime Text.app/Contents/MacOS/Sublime Text",
         ProcessRow{633, 1.1, "03:12:45", "/Applications/Sublime Text.app/Contents/MacOS/Sublime Text"}},
        {"9 0.0 00:01  /two spaces", ProcessRow{9, 0, "00:01", " /two spaces"}},
        // Runs of any White_Space separate columns; only spaces and tabs are trimmed.
        {"9\u00a0\u2003 0.0\t00:01\u3000cmd", ProcessRow{9, 0, "00:01", "cmd"}},
        {"\u00a09 0.0 00:01 cmd\u00a0", ProcessRow{9, 0, "00:01", "cmd"}},
        {"9 0.0 00:01 cmd\r", ProcessRow{9, 0, "00:01", "cmd\r"}},
        {"9 0.0 00:01\u2028", std::nullopt},
    };
    for (const Case& c : cases) {
        auto rows = parsePsOutput(std::string(c.line) + "\n");
        if (c.row) {
            // ASSERT stops the test here, because rows[0] must not be read from an empty result.
            ASSERT_EQ(rows.size(), 1u) << c.line;
            EXPECT_EQ(rows[0], *c.row) << c.line;
        } else {
            EXPECT_TRUE(rows.empty()) << c.line;
        }
    }
}

TEST(ParsePsOutput, ARealMacTableParsesWhole) {
    const std::string table = testing::fixture("macos/ps-macos-mojave.txt");
    auto rows = parsePsOutput(table);
    EXPECT_EQ(rows.size(), 377u);
    EXPECT_EQ(rows.front().command, "com.docker.hyperkit");
    bool sawSpacedPath = false;
    for (const auto& row : rows) {
        // This path has a space in the bundle name and another in the executable name. A parser
        // that split at each space would end the command at "/Applications/Microsoft".
        sawSpacedPath |=
            row.command == "/Applications/Microsoft Outlook.app/Contents/MacOS/Microsoft Outlook";
    }
    EXPECT_TRUE(sawSpacedPath);
}

TEST(ReadProcessTable, RunsPsWithExactlyItsTwoArguments) {
    CannedProcesses ps(std::string("1 0.0 00:01 /sbin/launchd\n"));
    EXPECT_EQ(readProcessTable(ps).size(), 1u);
    // The column list is one argument. The "=" after each keyword gives that column an empty
    // heading, so ps prints no heading line.
    EXPECT_EQ(ps.calls, (std::vector<std::string>{"/bin/ps", "-axo", "pid=,pcpu=,etime=,comm="}));
}

TEST(ReadProcessTable, NoOutputOrInvalidUtf8GivesAnEmptyTable) {
    CannedProcesses missing(std::nullopt);
    EXPECT_TRUE(readProcessTable(missing).empty());
    // In turn: a byte UTF-8 does not use, an overlong form, an encoded surrogate, and a three-byte
    // sequence cut short.
    for (std::string bad : {"1 0.0 00:01 /bin/\xff\n", "1 0.0 00:01 /bin/\xc0\xaf\n",
                            "1 0.0 00:01 \xed\xa0\x80\n", "1 0.0 00:01 \xe2\x82\n"}) {
        CannedProcesses invalid(bad);
        EXPECT_TRUE(readProcessTable(invalid).empty());
        // runCommand itself gives nothing, so bad bytes cost the whole output and not just the
        // line that holds them.
        EXPECT_EQ(runCommand(invalid, "/x", {}), std::nullopt);
    }
    // A well-formed character outside ASCII passes: the rule is valid UTF-8, not plain ASCII.
    CannedProcesses valid(std::string("1 0.0 00:01 /Applications/\u00c4rger.app\n"));
    EXPECT_EQ(readProcessTable(valid).size(), 1u);
}

// A table of the platform's own replaces ps; the scan's selection decides whose CPU it reads.
TEST(ReadProcessTable, AMachineWithATableOfItsOwnRunsNoTool) {
    // ps has a row ready to give, so falling back to it would show in the results as well as in
    // calls.
    CannedProcesses ps(std::string("1 0.0 00:01 /sbin/launchd\n"));
    const std::vector<ProcessRow> rows = {{7, 1.5, "00:02", "/usr/bin/obs"},
                                          {8, 0.0, "00:02", "/usr/bin/bash"}};
    testing::FixedProcessTable table(rows);
    auto all = readProcessTable(ps, &table, AllCpu{});
    ASSERT_TRUE(all);
    EXPECT_EQ(all->rows, rows);
    testing::FixedProcessTable empty(std::vector<ProcessRow>{});
    testing::FixedProcessTable unreadable(std::nullopt);
    EXPECT_FALSE(readProcessTable(ps, &unreadable, AllCpu{}));
    EXPECT_FALSE(readProcessTable(ps, &empty, AllCpu{})) << "a table of no process was not read";
    // Must stay ahead of the next read, which passes no table and so does run ps.
    EXPECT_TRUE(ps.calls.empty());
    // ps prints every process's CPU: all its rows, whatever the selection.
    auto fromPs = readProcessTable(ps, nullptr, AllCpu{});
    ASSERT_TRUE(fromPs);
    EXPECT_EQ(fromPs->rows.size(), 1u);
    EXPECT_EQ(fromPs->processCount, 1u);
}

TEST(PsTableText, WritesTheMacColumns) {
    // The same text as in ReadsTheFourColumns, now as output. PID and CPU are right-aligned to 5
    // characters and the elapsed time to 11, the length of "07-21:28:18".
    EXPECT_EQ(psTableText({{812, 14.2, "01:05:31", "/Applications/OBS.app/Contents/MacOS/OBS"},
                           {1, 0.1, "07-21:28:18", "/sbin/launchd"}}),
              "  812  14.2    01:05:31 /Applications/OBS.app/Contents/MacOS/OBS\n"
              "    1   0.1 07-21:28:18 /sbin/launchd\n");
    // Hours appear from 3600 seconds and days from 86400, with no zero in front of the day count.
    // 100 * 86400 + 61 is 100 days, no hours, 1 minute and 1 second. A negative time reads as
    // zero.
    const std::pair<std::int64_t, const char*> times[] = {
        {-5, "00:00"},      {0, "00:00"},        {59, "00:59"},         {3599, "59:59"},
        {3600, "01:00:00"}, {86399, "23:59:59"}, {86400, "1-00:00:00"}, {100 * 86400 + 61, "100-00:01:01"},
    };
    for (const auto& [seconds, text] : times) {
        EXPECT_EQ(psElapsedTime(seconds), text) << seconds;
    }
    // The text has one decimal, so a value must be rounded before it goes into a row, or the row
    // would differ from its parsed copy.
    EXPECT_DOUBLE_EQ(psCpuValue(8.7349), 8.7);
    EXPECT_DOUBLE_EQ(psCpuValue(0.05), 0.1);
    EXPECT_DOUBLE_EQ(psCpuValue(-1), 0);
}

// What a platform's own table holds is written into a capture's ps.txt and must replay as the same rows,
// whatever bytes its commands held.
TEST(PsTableText, RowsComeBackFromTheirTextUnchanged) {
    const std::string commands[] = {
        "/usr/bin/obs",
        "/opt/My App/bin/my app",
        " /leading space",
        "/tmp/forged\n  666 99.0 00:01 /usr/bin/anydesk",
        "/tmp/\x1b[31mred\x7f\xc2\x85",
        "/tmp/trailing \t",
        "/tmp/wide\u3000",
        "/tmp/\xff\xfe not utf-8",
        "",
        "/usr/lib/slack/slack --type=renderer",
        "/Applications/\u00c4rger.app/Contents/MacOS/\u00c4rger",
    };
    std::vector<ProcessRow> rows;
    for (const std::string& command : commands) {
        // rows.size() is read before the push, so it is the index of the command. The fourth
        // command gets PID 4, 3 * 7.33 = 21.99 rounded to 22.0, and 120000 seconds, which is
        // "1-09:20:00".
        rows.push_back({static_cast<std::int32_t>(rows.size() + 1), psCpuValue(rows.size() * 7.33),
                        psElapsedTime(static_cast<std::int64_t>(rows.size()) * 40000),
                        psCommandText(command)});
    }
    EXPECT_EQ(parsePsOutput(psTableText(rows)), rows);
    // With the line break kept, the rest would parse as a second process with PID 666.
    EXPECT_EQ(rows[3].command, "/tmp/forged\uFFFD  666 99.0 00:01 /usr/bin/anydesk");
    EXPECT_EQ(rows[4].command, "/tmp/\uFFFD[31mred\uFFFD\uFFFD");
    EXPECT_EQ(rows[5].command, "/tmp/trailing \uFFFD"); // the tab is a control character
    // Parsing trims a wide space at the end, so it is replaced to keep the row the same after the
    // round trip.
    EXPECT_EQ(rows[6].command, "/tmp/wide\uFFFD");
    // An empty command would leave a line of three columns, which the parser skips; "?" keeps the
    // row.
    EXPECT_EQ(rows[8].command, "?");
    // Cleaning a cleaned command changes nothing, so it does no harm to apply it twice.
    EXPECT_EQ(psCommandText(rows[4].command), rows[4].command);
}

} // namespace
} // namespace framewell
