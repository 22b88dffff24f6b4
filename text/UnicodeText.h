#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace framewell::text {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(std::string_view bytes);

// decodeNext for a byte at `offset` that is not ASCII.
char32_t decodeNonAscii(std::string_view text, std::size_t& offset);

// Decodes the code point at `offset` and advances `offset` past it. A byte that does not start a valid
// sequence decodes as U+FFFD and advances by one, so arbitrary bytes never stop a caller's loop. Inline
// for ASCII: the parsers call it for every byte of a process table.
inline char32_t decodeNext(std::string_view text, std::size_t& offset) {
    const auto byte = static_cast<unsigned char>(text[offset]);
    if (byte < 0x80) {
        ++offset;
        return byte;
    }
    return decodeNonAscii(text, offset);
}

// Spaces and tabs: general category Zs plus U+0009, without line breaks.
constexpr bool isSpaceOrTab(char32_t c) {
    return c == 0x09 || c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x202F || c == 0x205F || c == 0x3000;
}

// The Unicode White_Space property: Zs, tab, the line breaks U+000A..U+000D, U+0085, U+2028, U+2029.
constexpr bool isWhiteSpace(char32_t c) {
    return isSpaceOrTab(c) || (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// Removes spaces and tabs (isSpaceOrTab) from both ends.
std::string_view trimSpacesAndTabs(std::string_view text);

// Locale-independent full lower-casing of UTF-8 text, as the platform's plain lowercased() does. ASCII text
// takes a fast path; anything else goes through ICU's root case mapping.
std::string lowercased(std::string_view text);

// `text` for a terminal or a one-line message: every control character (C0 including tab and line feed,
// DEL, C1) and every byte that is not part of valid UTF-8 becomes U+FFFD, so that no escape sequence
// reaches the terminal and no line feed starts a second, forged line. Everything else is kept as it is.
std::string printable(std::string_view text);

// The text after the last "/", ignoring trailing slashes ("/a/b/" gives "b", "/" gives "/").
std::string_view lastPathComponent(std::string_view path);

} // namespace framewell::text
