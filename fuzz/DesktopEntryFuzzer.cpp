// The desktop-entry parser on arbitrary bytes: the [Desktop Entry] group, string escapes and Exec lines as
// the autostart entry and the applications index read them, and the entry Framewell writes for an
// executable at any path, which must read back as that executable.
#include "Require.h"
#include "services/linux/xdg/ApplicationEntry.h"
#include "services/linux/xdg/DesktopEntry.h"
#include "services/linux/xdg/XdgAutostartLoginItem.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

using namespace framewell;
using fuzz::require;

void checkValue(const std::string& value) {
    const std::string plain = DesktopEntry::unescapeString(value);
    require(DesktopEntry::unescapeString(DesktopEntry::escapeString(plain)) == plain,
            "a string value survives escaping");
    if (auto argv = DesktopEntry::parseExec(value)) {
        require(!argv->empty(), "a command line has a program");
        const std::string line = DesktopEntry::execValue(*argv);
        require(line.find_first_of("\r\n") == std::string::npos, "an Exec value is one line");
        require(DesktopEntry::parseExec(line) == argv, "an Exec line reads back as the same arguments");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    if (auto keys = DesktopEntry::parseMainGroup(text)) {
        for (const auto& [key, value] : *keys) {
            require(key.find('\n') == std::string::npos && value.find('\n') == std::string::npos,
                    "keys and values are one line each");
            checkValue(value);
        }
    }
    static const std::vector<std::string> locales = ApplicationEntry::localeKeys("de_AT.UTF-8@euro");
    if (auto entry = ApplicationEntry::parse(text, "fuzz.desktop", locales)) {
        require(!entry->name.empty() && entry->id == "fuzz.desktop", "an entry has a name and its id");
    }

    // The input as the path of the executable (a path holds no NUL) and the entry that starts it.
    std::string path(text);
    std::replace(path.begin(), path.end(), '\0', '_');
    if (!path.empty()) {
        XdgAutostartLoginItem item("/nonexistent/framewell.desktop", std::filesystem::path(path));
        auto keys = DesktopEntry::parseMainGroup(item.entryText());
        require(keys && keys->count("Exec") == 1, "our entry has an Exec line");
        auto argv = DesktopEntry::parseExec(keys->at("Exec"));
        require(argv && argv->back() == path, "our entry starts the executable it names");
    }
    return 0;
}
