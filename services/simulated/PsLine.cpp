#include "PsLine.h"

#include <cstdint>

namespace framewell {

namespace {

// The multi-byte UTF-8 encodings of the Unicode White_Space characters; `spaceOrTab` marks those that are
// also trimmed (general category Zs), as opposed to the line breaks U+0085, U+2028 and U+2029.
struct Encoded {
    std::string_view bytes;
    bool spaceOrTab;
};
constexpr Encoded multiByteWhiteSpace[] = {
    {"\xC2\x85", false},    {"\xC2\xA0", true},     {"\xE1\x9A\x80", true},  {"\xE2\x80\x80", true},
    {"\xE2\x80\x81", true}, {"\xE2\x80\x82", true}, {"\xE2\x80\x83", true},  {"\xE2\x80\x84", true},
    {"\xE2\x80\x85", true}, {"\xE2\x80\x86", true}, {"\xE2\x80\x87", true},  {"\xE2\x80\x88", true},
    {"\xE2\x80\x89", true}, {"\xE2\x80\x8A", true}, {"\xE2\x80\xA8", false}, {"\xE2\x80\xA9", false},
    {"\xE2\x80\xAF", true}, {"\xE2\x81\x9F", true}, {"\xE3\x80\x80", true},
};

// Length of the white-space character that `text` starts with, or 0. Stepping over anything else one byte
// at a time finds the same characters as decoding does: every one of these encodings starts with a byte
// that never continues a longer sequence.
std::size_t whiteSpaceAt(std::string_view text, bool spaceOrTabOnly) {
    if (text.empty()) {
        return 0;
    }
    if (text[0] == ' ' || text[0] == '\t' || (!spaceOrTabOnly && text[0] >= '\n' && text[0] <= '\r')) {
        return 1;
    }
    for (const Encoded& space : multiByteWhiteSpace) {
        if ((space.spaceOrTab || !spaceOrTabOnly) && text.starts_with(space.bytes)) {
            return space.bytes.size();
        }
    }
    return 0;
}

// Length of the space or tab that `text` ends with, or 0.
std::size_t spaceOrTabAtEnd(std::string_view text) {
    for (std::size_t length = 1; length <= 3 && length <= text.size(); ++length) {
        if (whiteSpaceAt(text.substr(text.size() - length), true) == length) {
            return length;
        }
    }
    return 0;
}

} // namespace

PsLine::PsLine(std::string_view line) {
    while (std::size_t length = whiteSpaceAt(line, true)) {
        line.remove_prefix(length);
    }
    while (std::size_t length = spaceOrTabAtEnd(line)) {
        line.remove_suffix(length);
    }
    std::size_t start = 0;
    std::size_t offset = 0;
    while (offset < line.size() && count_ < 3) {
        if (std::size_t length = whiteSpaceAt(line.substr(offset), false)) {
            if (offset > start) {
                columns_[count_++] = line.substr(start, offset - start);
            }
            offset += length;
            start = offset;
        } else {
            ++offset;
        }
    }
    if (start < line.size()) {
        columns_[count_++] = line.substr(start);
    }
}

std::optional<std::int32_t> PsLine::pid() const {
    if (count_ == 0) {
        return std::nullopt;
    }
    std::string_view column = columns_[0];
    const bool negative = column.starts_with('-');
    if (negative || column.starts_with('+')) {
        column.remove_prefix(1);
    }
    if (column.empty()) {
        return std::nullopt;
    }
    std::int64_t magnitude = 0;
    for (char c : column) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > std::int64_t{INT32_MAX} + 1) {
            return std::nullopt;
        }
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > INT32_MAX) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

std::optional<std::string_view> PsLine::command() const {
    return count_ == 4 ? std::optional(columns_[3]) : std::nullopt;
}

} // namespace framewell
