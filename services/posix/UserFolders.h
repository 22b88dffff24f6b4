#pragma once

#include <filesystem>
#include <optional>

namespace framewell {

// The user's own folders, as every POSIX system knows them.
class UserFolders {
public:
    // $HOME when it is an absolute path, else the home folder of the password database; nothing when
    // neither is known.
    static std::optional<std::filesystem::path> home();

    // Creates `folder` and its missing parents, each new one readable by the user alone. True when the
    // folder exists afterwards; an existing folder keeps its permissions.
    static bool makePrivate(const std::filesystem::path& folder);
};

} // namespace framewell
