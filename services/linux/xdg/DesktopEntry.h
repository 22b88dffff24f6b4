#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace framewell {

// The parts of the freedesktop.org Desktop Entry format that an autostart entry needs: reading the keys
// of the [Desktop Entry] group, and writing and reading an Exec command line with its two layers of
// escaping (the string-value escapes of the file, undone first, then the quoting of the arguments).
class DesktopEntry {
public:
    // The keys of the [Desktop Entry] group, values as written (string escapes not yet undone);
    // localized keys ("Name[de]") are kept under their full name. Nothing when the text has no such group.
    static std::optional<std::map<std::string, std::string>> parseMainGroup(std::string_view text);
    // The same, keeping only the keys `wanted` accepts: an installed entry carries dozens of translations,
    // and the first scan reads every entry of the system.
    static std::optional<std::map<std::string, std::string>>
    parseMainGroup(std::string_view text, const std::function<bool(std::string_view key)>& wanted);

    // A string value as it must be written: backslash, newline, tab and carriage return escaped, and a
    // leading space written as "\s".
    static std::string escapeString(std::string_view value);
    static std::string unescapeString(std::string_view value);

    // One command-line argument as it goes into Exec before string escaping: always in double quotes, with
    // '"', '`', '$' and '\' escaped by a backslash, and '%' doubled so it is not a field code.
    static std::string quoteArgument(std::string_view argument);
    // The value of an Exec key, as it must be written into the file.
    static std::string execValue(const std::vector<std::string>& argv);

    // Undoes execValue() by the Desktop Entry Specification's rules: string escapes, then quoting (arguments
    // separated by spaces, quoted ones in double quotes with those four characters escaped), then field codes
    // ("%%" is a percent sign; the file and URL codes expand to nothing at login). Nothing for an
    // unterminated quote or an empty command line.
    static std::optional<std::vector<std::string>> parseExec(std::string_view value);
};

} // namespace framewell
