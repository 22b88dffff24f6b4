/*
 * Turns the text of a desktop entry into an id, a display name and a window class. localeKeys()
 * lists the locale suffixes to look for, best first; parse() uses such a list twice, to choose
 * which translated names mainGroup() collects and then to rank them. Values are checked as UTF-8
 * only when they are looked up, so a broken translation gives way to the next candidate instead of
 * spoiling the entry.
 */
#include "DesktopEntry.h"

#include <algorithm>
#include <map>

namespace framewell {

namespace {

// Strict UTF-8, so a name from a broken file never reaches the report or the interface.
bool isUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        // The high bits of the first byte give the length of the sequence; 0 marks a byte that
        // cannot start one.
        std::size_t length = c < 0x80           ? 1
                             : (c >> 5) == 0x6  ? 2
                             : (c >> 4) == 0xE  ? 3
                             : (c >> 3) == 0x1E ? 4
                                                : 0;
        if (length == 0 || i + length > s.size()) {
            return false;
        }
        // The mask keeps the payload bits of the first byte. For C3 A9 the length is 2 and the
        // mask 0x1F, which leaves 3; the next byte adds 0x29, giving U+00E9.
        char32_t cp = length == 1 ? c : c & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            auto next = static_cast<unsigned char>(s[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            cp = (cp << 6) | (next & 0x3F);
        }
        // The smallest code point that needs each length, indexed by length. It refuses overlong
        // forms: C0 80 decodes to 0, below the 0x80 that two bytes require.
        const char32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < minimum[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

std::string_view trim(std::string_view s) {
    std::size_t begin = s.find_first_not_of(" \t");
    if (begin == std::string_view::npos) {
        return {};
    }
    // The end also loses a carriage return, so files with CRLF line ends read the same.
    return s.substr(begin, s.find_last_not_of(" \t\r") - begin + 1);
}

// The escapes of string values: \s \n \t \r \\.
std::string unescape(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            out.push_back(value[i]);
            continue;
        }
        switch (value[++i]) {
        case 's':
            out.push_back(' ');
            break;
        case 'n':
            out.push_back('\n');
            break;
        case 't':
            out.push_back('\t');
            break;
        case 'r':
            out.push_back('\r');
            break;
        case '\\':
            out.push_back('\\');
            break;
        default:
            // An unknown escape keeps its backslash, as does a lone one at the end of the value.
            out.push_back('\\');
            out.push_back(value[i]);
            break;
        }
    }
    return out;
}

// The key=value pairs of the [Desktop Entry] group that `wanted` accepts (a file holds dozens of
// translations of keys nobody here reads); a key given twice keeps its first value.
template <typename Wanted>
std::map<std::string, std::string, std::less<>> mainGroup(std::string_view text, Wanted wanted) {
    std::map<std::string, std::string, std::less<>> keys;
    bool inGroup = false;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = trim(text.substr(0, end));
        // Moves on before the line is looked at, so each continue below makes progress. The last
        // line may lack a newline, and npos + 1 would wrap to 0 and loop for ever.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == '#') {
            continue;
        }
        if (line.front() == '[') {
            // The main group comes first; whatever follows it (actions, vendor groups) is not read.
            if (inGroup) {
                break;
            }
            inGroup = line == "[Desktop Entry]";
            continue;
        }
        std::size_t equals = line.find('=');
        if (!inGroup || equals == std::string_view::npos) {
            continue;
        }
        std::string_view key = trim(line.substr(0, equals));
        if (wanted(key)) {
            // Trimming comes before unescaping, so a space written as \s at either end of a value
            // survives.
            keys.emplace(std::string(key), unescape(trim(line.substr(equals + 1))));
        }
    }
    return keys;
}

} // namespace

// Goes from the most specific key to the least: "sr_RS.UTF-8@latin" gives "sr_RS@latin", "sr_RS",
// "sr@latin", "sr". The modifier is cut off first because it stands after the codeset, which is
// dropped. A plain "de" is its own language, and add() keeps it from being listed twice.
std::vector<std::string> DesktopEntry::localeKeys(std::string_view locale) {
    std::string_view modifier;
    if (std::size_t at = locale.find('@'); at != std::string_view::npos) {
        modifier = locale.substr(at);
        locale = locale.substr(0, at);
    }
    locale = locale.substr(0, locale.find('.'));
    if (locale.empty() || locale == "C" || locale == "POSIX") {
        return {};
    }
    std::string_view lang = locale.substr(0, locale.find('_'));
    std::vector<std::string> keys;
    auto add = [&keys](std::string key) {
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) {
            keys.push_back(std::move(key));
        }
    };
    if (!modifier.empty()) {
        add(std::string(locale) + std::string(modifier));
    }
    add(std::string(locale));
    if (!modifier.empty()) {
        add(std::string(lang) + std::string(modifier));
    }
    add(std::string(lang));
    return keys;
}

std::optional<DesktopEntry> DesktopEntry::parse(std::string_view text, std::string id,
                                                const std::vector<std::string>& localeKeys) {
    auto keys = mainGroup(text, [&localeKeys](std::string_view key) {
        if (key == "Type" || key == "Hidden" || key == "Name" || key == "StartupWMClass") {
            return true;
        }
        if (!key.starts_with("Name[") || !key.ends_with("]")) {
            return false;
        }
        // Drops the 5 characters of "Name[" and the closing bracket: "Name[de]" has 8 characters,
        // so 2 remain.
        std::string_view locale = key.substr(5, key.size() - 6);
        return std::find(localeKeys.begin(), localeKeys.end(), locale) != localeKeys.end();
    });
    // Null stands for both a missing key and a value that is not UTF-8. The pointers lead into
    // `keys`, which must stay unchanged while they are in use.
    auto value = [&keys](std::string_view key) -> const std::string* {
        auto it = keys.find(key);
        return it == keys.end() || !isUtf8(it->second) ? nullptr : &it->second;
    };
    const std::string* type = value("Type");
    const std::string* hidden = value("Hidden");
    if (!type || *type != "Application" || (hidden && *hidden == "true")) {
        return std::nullopt;
    }
    const std::string* name = nullptr;
    for (const std::string& locale : localeKeys) {
        if ((name = value("Name[" + locale + "]")) && !name->empty()) {
            break;
        }
        // Forgets an empty translation, which would otherwise block the fallback to the plain Name
        // after the loop.
        name = nullptr;
    }
    if (!name) {
        name = value("Name");
    }
    if (!name || name->empty()) {
        return std::nullopt;
    }
    const std::string* wmClass = value("StartupWMClass");
    return DesktopEntry{
        .id = std::move(id), .name = *name, .startupWmClass = wmClass ? *wmClass : std::string()};
}

} // namespace framewell
