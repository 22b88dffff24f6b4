/*
 * Works out the configuration and data folders from the XDG environment variables, with fallbacks
 * for unset ones, reading the environment on each call and not checking that a folder exists.
 */
#include "XdgDirectories.h"

#include "services/posix/UserFolders.h"

#include <algorithm>
#include <cstdlib>

namespace framewell {

std::optional<std::filesystem::path> XdgDirectories::configHome() {
    // An empty or relative value counts as unset.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/') {
        return std::filesystem::path(config);
    }
    if (auto home = UserFolders::home()) {
        return *home / ".config";
    }
    return std::nullopt;
}

// The user's folder comes first, as callers take the order as precedence.
std::vector<std::filesystem::path> XdgDirectories::dataDirs() {
    std::vector<std::filesystem::path> dirs;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/') {
        dirs.emplace_back(data);
    } else if (auto home = UserFolders::home()) {
        dirs.push_back(*home / ".local" / "share");
    }
    const char* listed = std::getenv("XDG_DATA_DIRS");
    // The defaults replace an unset or empty list only; a list of nothing but relative folders
    // adds none.
    std::string_view rest = listed && *listed ? listed : "/usr/local/share:/usr/share";
    while (!rest.empty()) {
        std::string_view dir = rest.substr(0, rest.find(':'));
        rest.remove_prefix(std::min(rest.size(), dir.size() + 1));
        if (!dir.empty() && dir.front() == '/') {
            dirs.emplace_back(dir);
        }
    }
    return dirs;
}

std::filesystem::path XdgDirectories::framewellFile(std::string_view name) {
    auto config = configHome();
    // Callers must check for the empty path, which means no configuration folder is known.
    return config ? *config / "framewell" / name : std::filesystem::path();
}

} // namespace framewell
