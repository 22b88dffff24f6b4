#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace framewell {

// The per-user folders of the XDG Base Directory specification, and the places of Framewell's files in
// them.
class XdgDirectories {
public:
    // $XDG_CONFIG_HOME when it is set to an absolute path (a relative one is to be ignored), else
    // ~/.config; nothing when no home folder is known.
    static std::optional<std::filesystem::path> configHome();

    // $XDG_CONFIG_HOME/framewell/`name` (the settings file, the user's catalog entries), or empty when no
    // home folder is known.
    static std::filesystem::path framewellFile(std::string_view name);
};

} // namespace framewell
