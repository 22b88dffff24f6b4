#include "UnicodeText.h"

#include <memory>
#include <unicode/ucasemap.h>
#include <unicode/uchar.h>

namespace framewell::text {

namespace {

constexpr char32_t replacementCharacter = 0xFFFD;

// Length of the valid sequence starting at `offset`, or 0 when there is none.
std::size_t validSequenceLength(std::string_view s, std::size_t offset, char32_t& out) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char lead = byte(offset);
    std::size_t left = s.size() - offset;
    auto continuation = [&](std::size_t i) { return (byte(offset + i) & 0xC0) == 0x80; };
    if (lead < 0x80) {
        out = lead;
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        if (left < 2 || !continuation(1)) {
            return 0;
        }
        out = (char32_t(lead & 0x1F) << 6) | (byte(offset + 1) & 0x3F);
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (left < 3 || !continuation(1) || !continuation(2)) {
            return 0;
        }
        char32_t c = (char32_t(lead & 0x0F) << 12) | (char32_t(byte(offset + 1) & 0x3F) << 6) |
                     (byte(offset + 2) & 0x3F);
        if (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF)) {
            return 0;
        }
        out = c;
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (left < 4 || !continuation(1) || !continuation(2) || !continuation(3)) {
            return 0;
        }
        char32_t c = (char32_t(lead & 0x07) << 18) | (char32_t(byte(offset + 1) & 0x3F) << 12) |
                     (char32_t(byte(offset + 2) & 0x3F) << 6) | (byte(offset + 3) & 0x3F);
        if (c < 0x10000 || c > 0x10FFFF) {
            return 0;
        }
        out = c;
        return 4;
    }
    return 0;
}

constexpr bool isControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// The embeddings and overrides U+202A..U+202E and the isolates U+2066..U+2069, which reorder what follows
// them on screen; not the marks U+200E, U+200F and U+061C, which are letters of no width.
constexpr bool isBidiControl(char32_t c) {
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

bool isAscii(std::string_view text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

} // namespace

bool isValidUtf8(std::string_view bytes) {
    std::size_t offset = 0;
    while (offset < bytes.size()) {
        if (static_cast<unsigned char>(bytes[offset]) < 0x80) {
            ++offset;
            continue;
        }
        char32_t c;
        std::size_t length = validSequenceLength(bytes, offset, c);
        if (length == 0) {
            return false;
        }
        offset += length;
    }
    return true;
}

char32_t decodeNonAscii(std::string_view text, std::size_t& offset) {
    char32_t c;
    std::size_t length = validSequenceLength(text, offset, c);
    if (length == 0) {
        ++offset;
        return replacementCharacter;
    }
    offset += length;
    return c;
}

std::string_view trimSpacesAndTabs(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t next = begin;
        if (!isSpaceOrTab(decodeNext(text, next))) {
            break;
        }
        begin = next;
    }
    // From the end, without decoding the whole line: every space or tab is one, two or three bytes that start
    // with a lead byte, and a forward decode never swallows a lead byte into an earlier character, so a
    // sequence found at the end is the character a forward decode finds there.
    std::size_t end = text.size();
    while (end > begin) {
        std::size_t length = 0;
        for (std::size_t candidate = 1; candidate <= 3 && candidate <= end - begin; ++candidate) {
            char32_t c;
            if (validSequenceLength(text.substr(0, end), end - candidate, c) == candidate &&
                isSpaceOrTab(c)) {
                length = candidate;
                break;
            }
        }
        if (length == 0) {
            break;
        }
        end -= length;
    }
    return text.substr(begin, end - begin);
}

namespace {

// ICU's UTF-8 case mappings: the text unchanged when ICU fails or it is too long for ICU's lengths.
// Lower-casing and folding grow UTF-8 by at most a factor of three (U+0130 takes 2 bytes and gives 3).
std::string mappedCase(std::string_view text, decltype(&ucasemap_utf8ToLower) mapping) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UCaseMap, decltype(&ucasemap_close)> map(ucasemap_open("", U_FOLD_CASE_DEFAULT, &status),
                                                             &ucasemap_close);
    if (U_FAILURE(status) || text.size() > static_cast<std::size_t>(INT32_MAX / 3)) {
        return std::string(text);
    }
    std::string out(text.size() * 3 + 1, '\0');
    int32_t length = mapping(map.get(), out.data(), static_cast<int32_t>(out.size()), text.data(),
                             static_cast<int32_t>(text.size()), &status);
    if (U_FAILURE(status)) {
        return std::string(text);
    }
    out.resize(static_cast<std::size_t>(length));
    return out;
}

} // namespace

std::string lowercased(std::string_view text) {
    if (isAscii(text)) {
        std::string out(text);
        for (char& c : out) {
            if (c >= 'A' && c <= 'Z') {
                c = static_cast<char>(c - 'A' + 'a');
            }
        }
        return out;
    }
    return mappedCase(text, &ucasemap_utf8ToLower);
}

namespace {

std::string caseFolded(std::string_view text) {
    if (isAscii(text)) {
        return lowercased(text); // ASCII folds as it lower-cases
    }
    return mappedCase(text, &ucasemap_utf8FoldCase);
}

} // namespace

int compareCaseless(std::string_view a, std::string_view b) {
    // UTF-8's byte order is its code points' order.
    return caseFolded(a).compare(caseFolded(b));
}

std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t offset = 0; offset < text.size();) {
        const std::size_t start = offset;
        const char32_t c = decodeNext(text, offset);
        // A decoded U+FFFD is either one in the text or a byte that is not UTF-8: written the same.
        if (isControl(c) || c == 0x2028 || c == 0x2029 || isBidiControl(c) || c == replacementCharacter) {
            out += "\uFFFD";
        } else {
            out.append(text.substr(start, offset - start));
        }
    }
    return out;
}

bool isBlank(std::string_view text) {
    for (std::size_t offset = 0; offset < text.size();) {
        // A byte that is not UTF-8 decodes as U+FFFD, which is none of these.
        const char32_t c = decodeNext(text, offset);
        if (!isWhiteSpace(c) && !isControl(c) &&
            !u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_DEFAULT_IGNORABLE_CODE_POINT)) {
            return false;
        }
    }
    return true;
}

std::optional<std::string> outsideName(std::string_view text) {
    if (isBlank(text)) {
        return std::nullopt;
    }
    return printable(text);
}

std::string_view lastPathComponent(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') {
        path.remove_suffix(1);
    }
    if (path == "/") {
        return path;
    }
    std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

} // namespace framewell::text
