/*
 * Cuts a process line into at most four views without copying; white space inside the command does
 * not split it further.
 */
#include "PsLine.h"

#include "Numbers.h"
#include "UnicodeText.h"

namespace framewell {

PsLine::PsLine(std::string_view line) {
    line = text::trimSpacesAndTabs(line);
    std::size_t start = 0;
    std::size_t offset = 0;
    while (offset < line.size() && count_ < 3) {
        std::size_t at = offset;
        if (text::isWhiteSpace(text::decodeNext(line, offset))) {
            // In a run of spaces, the second one has at equal to start, so no empty column is
            // stored.
            if (at > start) {
                columns_[count_++] = line.substr(start, at - start);
            }
            start = offset;
        }
    }
    if (start < line.size()) {
        columns_[count_++] = line.substr(start);
    }
}

std::optional<std::int32_t> PsLine::pid() const {
    return count_ == 0 ? std::nullopt : parseInt32(columns_[0]);
}

std::optional<std::string_view> PsLine::command() const {
    return count_ == 4 ? std::optional(columns_[3]) : std::nullopt;
}

} // namespace framewell
