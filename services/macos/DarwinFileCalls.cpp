#include "services/posix/FileCalls.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

namespace framewell::filecalls {

// renameatx_np with RENAME_EXCL (macOS 10.12) where the file system supports it: APFS and HFS+ do, some
// network and FAT file systems answer ENOTSUP.
int renameNoReplace(int folder, const char* from, const char* to) {
    if (::renameatx_np(folder, from, folder, to, RENAME_EXCL) == 0) {
        return 0;
    }
    if (errno != ENOTSUP && errno != EINVAL) {
        return errno;
    }
    return renameNoReplaceByLink(folder, from, to);
}

// Darwin names the stat times st_mtimespec and st_ctimespec.
FileTimes fileTimes(const struct stat& info) {
    return FileTimes{
        .modifiedSeconds = static_cast<std::int64_t>(info.st_mtimespec.tv_sec),
        .modifiedNanoseconds = static_cast<std::int64_t>(info.st_mtimespec.tv_nsec),
        .changedSeconds = static_cast<std::int64_t>(info.st_ctimespec.tv_sec),
        .changedNanoseconds = static_cast<std::int64_t>(info.st_ctimespec.tv_nsec),
    };
}

} // namespace framewell::filecalls
