#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace framewell {

// Replaces a file's contents so that a reader, or the file after a crash or power loss, holds either the
// old bytes or the new ones, never a mix: the bytes go to a temporary file in the same folder, are flushed
// to the disk, and the temporary file is then renamed over the target. A symbolic link at the target is
// followed, so a file kept elsewhere (a dotfiles repository) stays linked.
class AtomicFile {
public:
    // The folder must exist. On failure the target is left as it was, the temporary file is removed, and
    // `error` (when given) says why in a few words.
    static bool write(const std::filesystem::path& target, std::string_view bytes, mode_t mode,
                      std::string* error = nullptr);

    // Where a write to `target` really goes: the file a symbolic link there points to, else `target`.
    static std::filesystem::path resolve(const std::filesystem::path& target);
};

} // namespace framewell
