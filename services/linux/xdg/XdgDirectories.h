#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace framewell {

// The per-user folders of the XDG Base Directory specification, and the places of Framewell's files in
// them.
class XdgDirectories {
public:
    // $XDG_CONFIG_HOME when it is set to an absolute path (a relative one is to be ignored), else
    // ~/.config; nothing when no home folder is known.
    static std::optional<std::filesystem::path> configHome();

    // Where applications, icons and other data are looked up, most important first: $XDG_DATA_HOME (else
    // ~/.local/share), then each absolute $XDG_DATA_DIRS entry (else /usr/local/share and /usr/share).
    static std::vector<std::filesystem::path> dataDirs();

    // $XDG_CONFIG_HOME/framewell/`name` (the settings file, the user's catalog entries), or empty when no
    // home folder is known.
    static std::filesystem::path framewellFile(std::string_view name);
};

} // namespace framewell
