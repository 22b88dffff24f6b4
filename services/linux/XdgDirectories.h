#pragma once

#include <filesystem>
#include <optional>

namespace framewell {

// The per-user folders of the XDG Base Directory specification.
class XdgDirectories {
public:
    // $XDG_CONFIG_HOME when it is set to an absolute path (a relative one is to be ignored), else
    // ~/.config; nothing when no home folder is known.
    static std::optional<std::filesystem::path> configHome();

    // Creates `folder` and its missing parents, each new one readable by the user alone as the
    // specification asks. True when the folder exists afterwards.
    static bool makeFolder(const std::filesystem::path& folder);
};

} // namespace framewell
