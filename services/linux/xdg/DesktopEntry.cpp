/*
 * Reads the main group of a desktop entry and converts between an argument list and the text of an
 * Exec value. Writing works from the inside out: quoteArgument() wraps each argument, execValue()
 * joins them, and escapeString() then covers the whole line. parseExec() peels the layers off in
 * the opposite order. parseMainGroup() returns values still escaped, so a plain string goes
 * through unescapeString() once, while an Exec value goes to parseExec() as it is, because that
 * unescapes it itself.
 */
#include "DesktopEntry.h"

namespace framewell {

namespace {

// The result is a view into the caller's text and lives only as long as that does. A carriage
// return is stripped at the end only, which lets files with CRLF line ends parse like others.
std::string_view trimBlanks(std::string_view text) {
    std::size_t start = text.find_first_not_of(" \t");
    if (start == std::string_view::npos) {
        return {};
    }
    std::size_t end = text.find_last_not_of(" \t\r");
    return text.substr(start, end - start + 1);
}

// Field codes inside one argument: "%%" is a literal percent sign; every other code stands for files,
// URLs, the icon or the name, none of which an autostart launch has, so it goes.
std::string expandFieldCodes(std::string_view argument) {
    std::string expanded;
    for (std::size_t i = 0; i < argument.size(); ++i) {
        if (argument[i] != '%') {
            expanded += argument[i];
        } else if (i + 1 < argument.size()) {
            // The increment consumes the code letter together with its percent sign, so "a%%b%U"
            // becomes "a%b". A percent sign that ends the argument has no letter and is dropped.
            if (argument[++i] == '%') {
                expanded += '%';
            }
        }
    }
    return expanded;
}

} // namespace

std::optional<std::map<std::string, std::string>> DesktopEntry::parseMainGroup(std::string_view text) {
    return parseMainGroup(text, [](std::string_view) { return true; });
}

std::optional<std::map<std::string, std::string>>
DesktopEntry::parseMainGroup(std::string_view text, const std::function<bool(std::string_view key)>& wanted) {
    std::map<std::string, std::string> keys;
    bool inMain = false;
    bool sawMain = false;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = trimBlanks(text.substr(0, end));
        // The line is cut off before any of the checks below can skip it, so each pass makes
        // progress. A last line without a newline empties the text and ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == '#') {
            continue;
        }
        if (line.front() == '[') {
            // Any other group header switches collection off, which keeps the Name or Exec of an
            // action group from being taken for the application's own.
            inMain = line == "[Desktop Entry]";
            sawMain = sawMain || inMain;
            continue;
        }
        // Only the first equals sign splits the line: "Exec=env A=b" has the key "Exec" and the
        // value "env A=b".
        std::size_t equals = line.find('=');
        if (!inMain || equals == std::string_view::npos) {
            continue;
        }
        std::string_view key = trimBlanks(line.substr(0, equals));
        if (!wanted(key)) {
            continue;
        }
        // The first occurrence counts; a repeated key is an error in the file, not an override.
        keys.try_emplace(std::string(key), trimBlanks(line.substr(equals + 1)));
    }
    // A group that is present but has no accepted keys gives an empty map, which callers can tell
    // from a missing group.
    if (!sawMain) {
        return std::nullopt;
    }
    return keys;
}

std::string DesktopEntry::escapeString(std::string_view value) {
    std::string escaped;
    for (std::size_t i = 0; i < value.size(); ++i) {
        switch (value[i]) {
        case '\\':
            escaped += "\\\\";
            break;
        case '\n':
            escaped += "\\n";
            break;
        case '\t':
            escaped += "\\t";
            break;
        case '\r':
            escaped += "\\r";
            break;
        case ' ':
            // Reading trims blanks after the equals sign, so a bare leading space would be lost.
            // Spaces further in need no escape.
            escaped += i == 0 ? "\\s" : " ";
            break;
        default:
            escaped += value[i];
        }
    }
    return escaped;
}

std::string DesktopEntry::unescapeString(std::string_view value) {
    std::string plain;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A backslash in last place has nothing to escape and is kept as text.
        if (value[i] != '\\' || i + 1 == value.size()) {
            plain += value[i];
            continue;
        }
        switch (value[++i]) {
        case 's':
            plain += ' ';
            break;
        case 'n':
            plain += '\n';
            break;
        case 't':
            plain += '\t';
            break;
        case 'r':
            plain += '\r';
            break;
        case '\\':
            plain += '\\';
            break;
        default: // not a string escape: left for the quoting rules, which have their own
            plain += '\\';
            plain += value[i];
        }
    }
    return plain;
}

std::string DesktopEntry::quoteArgument(std::string_view argument) {
    std::string quoted = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') {
            quoted += '\\';
        }
        quoted += c;
        // parseExec() expands field codes even in quoted arguments, so an undoubled percent sign
        // would swallow the character after it.
        if (c == '%') {
            quoted += '%';
        }
    }
    quoted += '"';
    return quoted;
}

// The argument "/opt/a$b" is first quoted as "/opt/a\$b" and then written as "/opt/a\\$b". An
// empty argument still yields a pair of quotes, so it keeps its place in the list.
std::string DesktopEntry::execValue(const std::vector<std::string>& argv) {
    std::string line;
    for (const std::string& argument : argv) {
        if (!line.empty()) {
            line += ' ';
        }
        line += quoteArgument(argument);
    }
    return escapeString(line);
}

std::optional<std::vector<std::string>> DesktopEntry::parseExec(std::string_view value) {
    const std::string line = unescapeString(value);
    std::vector<std::string> argv;
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ') {
            ++i;
            continue;
        }
        std::string argument;
        if (line[i] == '"') {
            for (++i;; ++i) {
                // The bounds test precedes each read, so a missing closing quote ends in failure
                // and never runs past the line.
                if (i >= line.size()) {
                    return std::nullopt;
                }
                char c = line[i];
                if (c == '"') {
                    ++i;
                    break;
                }
                // Only these four characters lose their backslash; before any other character it
                // is part of the argument.
                if (c == '\\' && i + 1 < line.size() &&
                    (line[i + 1] == '"' || line[i + 1] == '`' || line[i + 1] == '$' || line[i + 1] == '\\')) {
                    c = line[++i];
                }
                argument += c;
            }
        } else {
            std::size_t end = line.find(' ', i);
            argument = line.substr(i, end == std::string::npos ? std::string::npos : end - i);
            i = end == std::string::npos ? line.size() : end;
        }
        std::string expanded = expandFieldCodes(argument);
        // A lone "%U" expands to nothing and must not become an empty argument, whereas a written
        // "" contains no percent sign and is kept.
        if (!expanded.empty() || argument.find('%') == std::string::npos) {
            argv.push_back(std::move(expanded));
        }
    }
    if (argv.empty()) {
        return std::nullopt;
    }
    return argv;
}

} // namespace framewell
