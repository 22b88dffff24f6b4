#pragma once

#include <cstdint>

struct stat;

// The file-system calls that POSIX leaves each system to spell in its own way. Exactly one implementation
// of renameNoReplace and fileTimes is linked: the platform's own (services/linux/kernel/LinuxFileCalls.cpp,
// the Mac's in services/macos), or PortableFileCalls.cpp for a system that has neither.
namespace framewell::filecalls {

// Renames `from` to `to` within the open folder `folder`, unless `to` exists: 0, or the errno of the
// failure (EEXIST when the name is taken). An existing file is never replaced, not even in a race.
int renameNoReplace(int folder, const char* from, const char* to);

// The two times of a stat(2) result that tell one version of a file from the next.
struct FileTimes {
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0; // 0 where the system keeps whole seconds only
    std::int64_t changedSeconds = 0;
    std::int64_t changedNanoseconds = 0;

    bool operator==(const FileTimes&) const = default;
};
FileTimes fileTimes(const struct stat& info);

// The way every POSIX system can rename without replacing: a hard link under the new name, which fails on
// an existing one, then the old name unlinked. The fallback of renameNoReplace where the system has no call
// of its own, or the file system refuses it.
int renameNoReplaceByLink(int folder, const char* from, const char* to);

} // namespace framewell::filecalls
