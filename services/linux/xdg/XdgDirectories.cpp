/*
 * Builds per-user configuration paths from the environment or, failing that, the home folder; the
 * result is only composed, as neither method creates the folder or checks that it exists.
 */
#include "XdgDirectories.h"

#include "services/posix/UserFolders.h"

#include <cstdlib>

namespace framewell {

std::optional<std::filesystem::path> XdgDirectories::configHome() {
    // An empty value fails the slash test too, so it falls through to the home folder like an
    // unset one.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/') {
        return std::filesystem::path(config);
    }
    if (auto home = UserFolders::home()) {
        return *home / ".config";
    }
    return std::nullopt;
}

std::filesystem::path XdgDirectories::framewellFile(std::string_view name) {
    auto config = configHome();
    return config ? *config / "framewell" / name : std::filesystem::path();
}

} // namespace framewell
