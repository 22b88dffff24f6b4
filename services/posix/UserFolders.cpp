/*
 * Finds the home folder, from the environment first and the password database second, and creates
 * private folders from the topmost missing parent down.
 */
#include "UserFolders.h"

#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace framewell {

std::optional<std::filesystem::path> UserFolders::home() {
    if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
        return std::filesystem::path(home);
    }
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && found->pw_dir[0] == '/') {
        return std::filesystem::path(found->pw_dir);
    }
    return std::nullopt;
}

bool UserFolders::makePrivate(const std::filesystem::path& folder) {
    std::error_code error;
    if (std::filesystem::is_directory(folder, error)) {
        return true;
    }
    // The root is its own parent, so the comparison ends the recursion there.
    if (folder.has_parent_path() && folder.parent_path() != folder && !makePrivate(folder.parent_path())) {
        return false;
    }
    if (::mkdir(folder.c_str(), 0700) == 0) {
        return true;
    }
    // mkdir also fails when another process has created the folder since the first check; that
    // still counts as success.
    return std::filesystem::is_directory(folder, error);
}

} // namespace framewell
