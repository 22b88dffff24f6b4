/*
 * Builds the text of a process table from rows, one line each. psTableText cleans the command and
 * rounds the CPU figure itself but copies the elapsed time as it stands, so that field must
 * already be in its printed form.
 */
#include "PsTableText.h"

#include "text/NumberText.h"
#include "text/UnicodeText.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace framewell {

std::string psElapsedTime(std::int64_t seconds) {
    seconds = std::max<std::int64_t>(seconds, 0);
    // 90061 seconds split into 1 day, 1 hour, 1 minute and 1 second: "1-01:01:01".
    const std::int64_t days = seconds / 86400;
    const std::int64_t hours = seconds / 3600 % 24;
    const std::int64_t minutes = seconds / 60 % 60;
    const std::int64_t rest = seconds % 60;
    if (days > 0) {
        return fmt::format("{}-{:02}:{:02}:{:02}", days, hours, minutes, rest);
    }
    if (hours > 0) {
        return fmt::format("{:02}:{:02}:{:02}", hours, minutes, rest);
    }
    return fmt::format("{:02}:{:02}", minutes, rest);
}

std::string psCommandText(std::string_view command) {
    if (command.empty()) {
        return "?";
    }
    std::string text = text::printable(command);
    // The trailing run of spaces and tabs, each replaced where it stands, so that its length still shows.
    std::size_t keep = 0; // the end of the last character that is neither
    std::size_t trailing = 0;
    // decodeNext moves offset past the character it reads, so keep lands just behind the last
    // character to stay. For "ab" and two spaces, keep is 2 and trailing is 2.
    for (std::size_t offset = 0; offset < text.size();) {
        if (text::isSpaceOrTab(text::decodeNext(text, offset))) {
            ++trailing;
        } else {
            trailing = 0;
            keep = offset;
        }
    }
    if (trailing > 0) {
        text.resize(keep);
        for (std::size_t i = 0; i < trailing; ++i) {
            text += "\uFFFD";
        }
    }
    return text;
}

double psCpuValue(double percent) {
    // NaN and both infinities count as 0 too.
    if (!std::isfinite(percent) || percent < 0) {
        return 0;
    }
    // 12.34 becomes 123 tenths, then 12.3.
    const double tenths = std::round(percent * 10);
    return std::isfinite(tenths) ? tenths / 10 : percent; // that large, a double has no tenths
}

std::string psTableText(const std::vector<ProcessRow>& rows) {
    std::string text;
    text.reserve(rows.size() * 64);
    for (const ProcessRow& row : rows) {
        // The widths are minimums: a longer value shifts its line but is never cut, and a space
        // still separates the columns.
        text += fmt::format("{:>5} {:>5} {:>11} {}\n", row.pid, formatOneDecimal(row.cpu), row.etime,
                            psCommandText(row.command));
    }
    return text;
}

} // namespace framewell
