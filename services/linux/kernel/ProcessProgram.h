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

    // The "name" of the "[Application]" group of a .flatpak-info keyfile, or empty.
    static std::string flatpakIdOf(std::string_view flatpakInfo);
    // The snap of a /proc/PID/cgroup listing, or empty.
    static std::string snapOf(std::string_view cgroups);
};

} // namespace framewell
