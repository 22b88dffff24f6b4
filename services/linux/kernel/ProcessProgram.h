#pragma once

#include "services/linux/xdg/DesktopEntryIndex.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace framewell {

// What program a process runs, from /proc: its executable (/proc/PID/exe), the Flatpak application whose
// sandbox it runs in (the sandbox's /.flatpak-info, "[Application]" name=), and the snap it belongs to
// (its cgroup, "snap.NAME.APP..." scopes). Another user's process tells none of it; nothing then.
class ProcessProgram {
public:
    static std::optional<DesktopEntryIndex::Program> read(std::int32_t pid,
                                                          const std::filesystem::path& procRoot = "/proc");
    // The executable of process `pid` when the process is this user's own (its /proc folder belongs to
    // our uid); nothing for another user's process, or one that is gone.
    static std::optional<std::filesystem::path>
    ownExecutable(std::int32_t pid, const std::filesystem::path& procRoot = "/proc");

    // The "name" of the "[Application]" group of a .flatpak-info keyfile, or empty.
    static std::string flatpakIdOf(std::string_view flatpakInfo);
    // The snap of a /proc/PID/cgroup listing, or empty.
    static std::string snapOf(std::string_view cgroups);
};

} // namespace framewell
