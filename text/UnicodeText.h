#pragma once

#include <cstddef>
#include <optional>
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

// Negative, 0 or positive as `a` goes before, with or after `b` when the case of letters is set aside:
// both texts case-folded (Unicode's default folding, as ICU's root gives it), then compared by code point.
// The order of names where no locale's rules can be had: "vokoscreenNG" before "Zoom".
int compareCaseless(std::string_view a, std::string_view b);

// `text` for a terminal, a one-line message or one line of the report: every control character (C0
// including tab and line feed, DEL, C1), the line and paragraph separators U+2028 and U+2029, the
// bidirectional embedding, override and isolate controls (U+202A..U+202E, U+2066..U+2069) and every byte
// that is not part of valid UTF-8 becomes U+FFFD, so that no escape sequence reaches the terminal, no line
// break starts a second, forged line and no text after it is shown reordered. Everything else is kept as
// it is.
std::string printable(std::string_view text);

// Whether `text` shows nothing at all: each of its code points is Unicode White_Space, a control character
// (C0, DEL, C1) or Default_Ignorable_Code_Point, the format characters that render as nothing (U+00AD,
// U+200B..U+200F, U+2060..U+206F, U+FEFF, the Hangul fillers, the variation selectors and the like). The
// empty text is blank; a byte that is not UTF-8 is not, since it shows as U+FFFD.
bool isBlank(std::string_view text);

// A name that comes from outside the program (an application's name in a machine folder, a desktop entry
// or an X window; a catalog entry's name) as every reader keeps it: printable(), so that it stands in one
// line wherever it goes, or nothing when it is blank, so that a reader takes it for absent.
std::optional<std::string> outsideName(std::string_view text);

// The text after the last "/", ignoring trailing slashes ("/a/b/" gives "b", "/" gives "/").
std::string_view lastPathComponent(std::string_view path);

} // namespace framewell::text
