#include "services/posix/FileCalls.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

namespace framewell::filecalls {

// renameat2 where the file system supports it (some network and FUSE file systems refuse the flag).
int renameNoReplace(int folder, const char* from, const char* to) {
    if (::renameat2(folder, from, folder, to, RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return errno;
    }
    return renameNoReplaceByLink(folder, from, to);
}

FileTimes fileTimes(const struct stat& info) {
    return FileTimes{
        .modifiedSeconds = static_cast<std::int64_t>(info.st_mtim.tv_sec),
        .modifiedNanoseconds = static_cast<std::int64_t>(info.st_mtim.tv_nsec),
        .changedSeconds = static_cast<std::int64_t>(info.st_ctim.tv_sec),
        .changedNanoseconds = static_cast<std::int64_t>(info.st_ctim.tv_nsec),
    };
}

} // namespace framewell::filecalls
