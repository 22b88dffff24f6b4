#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace framewell {

class WriteTarget;

// Replaces a file's contents so that a reader, or the file after a crash or power loss, holds either the
// old bytes or the new ones, never a mix: the bytes go to a temporary file ".<name>.XXXXXX" in the same
// folder, created anew (never through a link), are flushed to the disk, and the temporary file is then
// renamed over the file. A symbolic link is kept and the file it names is written (see WriteTarget for
// which links are followed). A file that exists keeps its permissions; a read-only one (no write
// permission for its owner, or in a folder without one, whoever runs this) is never written. Temporary
// files of this name that a crash left behind, untouched for a minute, are removed on the way.
class AtomicFile {
public:
    // On failure the file is left as it was, the temporary file is removed, and `error` (when given) says
    // why in a few words that name no path. `mode` is for a file that does not exist yet.
    static bool write(const WriteTarget& target, std::string_view bytes, mode_t mode,
                      std::string* error = nullptr);
    // Whether write() would be allowed to replace the file (or create it): false, with `error` set, for a
    // read-only file or folder, or something that is not a regular file.
    static bool canWrite(const WriteTarget& target, std::string* error = nullptr);
    // The same for a path: its folder must exist. Problems with the path name it.
    static bool write(const std::filesystem::path& path, std::string_view bytes, mode_t mode,
                      std::string* error = nullptr);
};

} // namespace framewell
