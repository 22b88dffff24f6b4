/*
 * Composes a path below the home folder; it neither creates the folders nor checks that they
 * exist.
 */
#include "MacFolders.h"

#include "services/posix/UserFolders.h"

namespace framewell {

std::filesystem::path MacFolders::applicationSupportFile(std::string_view name) {
    const auto home = UserFolders::home();
    if (!home) {
        return {};
    }
    return *home / "Library" / "Application Support" / "Framewell" / name;
}

} // namespace framewell
