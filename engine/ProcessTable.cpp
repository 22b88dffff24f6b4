#include "ProcessTable.h"

#include "UnicodeText.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace framewell {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

template <typename Int> std::optional<Int> parseInteger(std::string_view text) {
    // from_chars takes a minus but no plus; a plus is accepted only directly before a digit.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (text.empty() || !isDigit(text.front())) {
            return std::nullopt;
        }
    }
    Int value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

// Splits at runs of White_Space, making at most three cuts; the fourth piece is the rest of the line
// after the one character that ended the third piece.
std::size_t splitColumns(std::string_view line, std::array<std::string_view, 4>& pieces) {
    std::size_t count = 0;
    std::size_t start = 0;
    std::size_t offset = 0;
    while (offset < line.size() && count < 3) {
        std::size_t at = offset;
        if (text::isWhiteSpace(text::decodeNext(line, offset))) {
            if (at > start) {
                pieces[count++] = line.substr(start, at - start);
            }
            start = offset;
        }
    }
    if (start < line.size()) {
        pieces[count++] = line.substr(start);
    }
    return count;
}

} // namespace

std::optional<std::int32_t> parseInt32(std::string_view text) { return parseInteger<std::int32_t>(text); }
std::optional<std::int64_t> parseInt64(std::string_view text) { return parseInteger<std::int64_t>(text); }

std::optional<double> parseDecimal(std::string_view text) {
    std::string_view body = text;
    if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
        body.remove_prefix(1);
    }
    // Rules out "inf", "nan" and every other spelling that is not digits with an optional point.
    if (body.empty() || !(isDigit(body.front()) || body.front() == '.')) {
        return std::nullopt;
    }
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::vector<ProcessRow> parsePsOutput(std::string_view output) {
    std::vector<ProcessRow> rows;
    // One row per line at most, and a row takes at least eight bytes ("1 0 0 x\n"): enough room for every
    // row of a real table without reserving millions for a file of empty lines.
    std::size_t lines = 1;
    for (std::size_t at = output.find('\n'); at != std::string_view::npos; at = output.find('\n', at + 1)) {
        ++lines;
    }
    rows.reserve(std::min(lines, output.size() / 8 + 1));
    std::size_t lineStart = 0;
    while (lineStart < output.size()) {
        std::size_t lineEnd = output.find('\n', lineStart);
        if (lineEnd == std::string_view::npos) {
            lineEnd = output.size();
        }
        std::string_view line = text::trimSpacesAndTabs(output.substr(lineStart, lineEnd - lineStart));
        lineStart = lineEnd + 1;

        std::array<std::string_view, 4> pieces;
        if (line.empty() || splitColumns(line, pieces) != 4) {
            continue;
        }
        auto pid = parseInt32(pieces[0]);
        if (!pid) {
            continue;
        }
        auto cpu = parseDecimal(pieces[1]);
        if (!cpu) {
            continue;
        }
        rows.push_back(ProcessRow{
            .pid = *pid,
            .cpu = *cpu,
            .etime = std::string(pieces[2]),
            .command = std::string(pieces[3]),
        });
    }
    return rows;
}

std::optional<std::string> runCommand(ChildProcesses& processes, const std::string& executable,
                                      const std::vector<std::string>& arguments) {
    auto output = processes.run(executable, arguments);
    if (!output || !text::isValidUtf8(*output)) {
        return std::nullopt;
    }
    return output;
}

std::vector<ProcessRow> readProcessTable(ChildProcesses& processes) {
    auto output = runCommand(processes, psPath, psArguments);
    return output ? parsePsOutput(*output) : std::vector<ProcessRow>{};
}

} // namespace framewell
