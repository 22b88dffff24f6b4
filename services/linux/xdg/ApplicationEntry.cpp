/*
 * Turns the text of a desktop entry into an ApplicationEntry, or into nothing when it is not a
 * visible application with a usable name. parse() keeps only the keys it needs, picks the best
 * translated name using the list from localeKeys(), and works out the program from TryExec or
 * Exec. Text values are unescaped and must be valid UTF-8, and a value that is not counts as
 * absent. No state is kept between calls.
 */
#include "ApplicationEntry.h"

#include "DesktopEntry.h"
#include "text/UnicodeText.h"

#include <algorithm>

namespace framewell {

namespace {

// Strict UTF-8, so a name from a broken file never reaches the report or the interface.
bool isUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the sequence length; 0 marks a stray continuation byte or
        // an invalid lead.
        std::size_t length = c < 0x80           ? 1
                             : (c >> 5) == 0x6  ? 2
                             : (c >> 4) == 0xE  ? 3
                             : (c >> 3) == 0x1E ? 4
                                                : 0;
        if (length == 0 || i + length > s.size()) {
            return false;
        }
        // The shift leaves just the lead byte's payload bits. For C3 A9 the mask is 1F, leaving 3,
        // and the loop makes 3 * 64 + 41 = 233, U+00E9.
        char32_t cp = length == 1 ? c : c & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            auto next = static_cast<unsigned char>(s[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            cp = (cp << 6) | (next & 0x3F);
        }
        // Indexed by length, the smallest code point that needs that many bytes. C0 AF decodes to
        // 2F, below 80, and is refused as overlong; surrogates and values past 10FFFF are refused
        // as well.
        const char32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < minimum[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

// The program an Exec line starts: its first word, past an "env" with its settings. Launchers of sandboxes
// start the program inside, not themselves: those entries name their application by other keys.
std::string programOf(std::string_view exec) {
    std::optional<std::vector<std::string>> argv = DesktopEntry::parseExec(exec);
    if (!argv || !isUtf8(exec)) {
        return {};
    }
    std::size_t first = 0;
    if ((*argv)[0] == "env" || (*argv)[0] == "/usr/bin/env") {
        first = 1;
        // Skips settings and options: "env GDK_SCALE=2 editor" moves from 1 to 2 and yields
        // "editor". An "env" with nothing after it yields an empty string.
        while (first < argv->size() &&
               ((*argv)[first].find('=') != std::string::npos || (*argv)[first].starts_with("-"))) {
            ++first;
        }
    }
    if (first >= argv->size()) {
        return {};
    }
    const std::string& program = (*argv)[first];
    for (std::string_view launcher : {"flatpak", "/usr/bin/flatpak", "/snap/bin/", "snap"}) {
        // Only the name ending in a slash matches as a prefix, so "/snap/bin/foo" is passed over
        // while "snapper" is still taken as a program.
        if (program == launcher || (launcher.ends_with('/') && program.starts_with(launcher))) {
            return {};
        }
    }
    return program;
}

} // namespace

// Gives the bracket suffixes to try, most specific first. "sr_RS.UTF-8@latin" gives sr_RS@latin,
// sr_RS, sr@latin and sr. The C and POSIX locales give none, which leaves the plain Name.
std::vector<std::string> ApplicationEntry::localeKeys(std::string_view locale) {
    std::string_view modifier;
    // The modifier is cut off first because it follows the encoding; cutting at the dot first
    // would lose it.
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
        // A locale without a country equals its own language, so "de" would otherwise be listed
        // twice.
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

std::optional<ApplicationEntry> ApplicationEntry::parse(std::string_view text, std::string id,
                                                        const std::vector<std::string>& localeKeys) {
    auto keys = DesktopEntry::parseMainGroup(text, [&localeKeys](std::string_view key) {
        if (key == "Type" || key == "Hidden" || key == "Name" || key == "StartupWMClass" || key == "Exec" ||
            key == "TryExec" || key == "X-Flatpak" || key == "X-SnapInstanceName") {
            return true;
        }
        if (!key.starts_with("Name[") || !key.ends_with("]")) {
            return false;
        }
        // Takes the text between the brackets: "Name[de]" has 8 characters, so 2 are taken from
        // position 5. Translations for other locales are dropped while parsing.
        std::string_view locale = key.substr(5, key.size() - 6);
        return std::find(localeKeys.begin(), localeKeys.end(), locale) != localeKeys.end();
    });
    if (!keys) {
        return std::nullopt;
    }
    auto value = [&keys](const std::string& key) -> std::optional<std::string> {
        auto it = keys->find(key);
        if (it == keys->end()) {
            return std::nullopt;
        }
        std::string plain = DesktopEntry::unescapeString(it->second);
        return isUtf8(plain) ? std::optional(std::move(plain)) : std::nullopt;
    };
    // An absent key compares unequal to any text, so a missing Type rejects the entry while a
    // missing Hidden keeps it.
    if (value("Type") != "Application" || value("Hidden") == "true") {
        return std::nullopt;
    }
    std::optional<std::string> name;
    for (const std::string& locale : localeKeys) {
        if ((name = value("Name[" + locale + "]")) && !text::isBlank(*name)) {
            break;
        }
        // A blank translation is cleared so that it does not stand in the way of the next locale
        // or the plain Name.
        name.reset();
    }
    if (!name) {
        name = value("Name");
    }
    // A Name= may hold "\n" and other controls after unescaping: the name stands in one line, and a blank one
    // names nothing.
    std::optional<std::string> shown = name ? text::outsideName(*name) : std::nullopt;
    if (!shown) {
        return std::nullopt;
    }
    // TryExec wins when it is present and not empty. Exec is passed on as stored, without the
    // unescaping in value(). The program may end up empty, and the entry is still returned.
    std::string program = value("TryExec").value_or("");
    if (program.empty()) {
        if (auto exec = keys->find("Exec"); exec != keys->end()) {
            program = programOf(exec->second);
        }
    }
    return ApplicationEntry{.id = std::move(id),
                            .name = std::move(*shown),
                            .startupWmClass = value("StartupWMClass").value_or(""),
                            .program = std::move(program),
                            .flatpakId = value("X-Flatpak").value_or(""),
                            .snapInstance = value("X-SnapInstanceName").value_or("")};
}

} // namespace framewell
