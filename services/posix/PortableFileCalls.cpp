#include "FileCalls.h"

#include <sys/stat.h>

// For a POSIX system without a call of its own: whole seconds, and a rename through a hard link.
namespace framewell::filecalls {

int renameNoReplace(int folder, const char* from, const char* to) {
    return renameNoReplaceByLink(folder, from, to);
}

FileTimes fileTimes(const struct stat& info) {
    return FileTimes{
        .modifiedSeconds = static_cast<std::int64_t>(info.st_mtime),
        .modifiedNanoseconds = 0,
        .changedSeconds = static_cast<std::int64_t>(info.st_ctime),
        .changedNanoseconds = 0,
    };
}

} // namespace framewell::filecalls
