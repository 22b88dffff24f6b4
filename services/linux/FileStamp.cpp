/*
 * Turns the result of stat or fstat into a FileStamp holding device, inode, size, and modification
 * and change times to the nanosecond. Both lookups end in the overload that takes a struct stat; a
 * failed call returns early with its errno.
 */
#include "FileStamp.h"

#include <cerrno>
#include <sys/stat.h>

namespace framewell {

FileStamp FileStamp::of(const std::filesystem::path& path) {
    struct stat info {};
    FileStamp stamp;
    // stat follows symbolic links, so the stamp describes the link's target.
    if (::stat(path.c_str(), &info) != 0) {
        stamp.error_ = errno;
        return stamp;
    }
    return of(info);
}

FileStamp FileStamp::ofDescriptor(int fd) {
    struct stat info {};
    FileStamp stamp;
    if (::fstat(fd, &info) != 0) {
        stamp.error_ = errno;
        return stamp;
    }
    return of(info);
}

FileStamp FileStamp::of(const struct stat& info) {
    FileStamp stamp;
    // Zero marks success, since a failed lookup stores a nonzero errno here.
    stamp.error_ = 0;
    stamp.device_ = static_cast<std::uint64_t>(info.st_dev);
    stamp.inode_ = static_cast<std::uint64_t>(info.st_ino);
    stamp.size_ = static_cast<std::int64_t>(info.st_size);
    stamp.modifiedSeconds_ = static_cast<std::int64_t>(info.st_mtim.tv_sec);
    stamp.modifiedNanoseconds_ = static_cast<std::int64_t>(info.st_mtim.tv_nsec);
    stamp.changedSeconds_ = static_cast<std::int64_t>(info.st_ctim.tv_sec);
    stamp.changedNanoseconds_ = static_cast<std::int64_t>(info.st_ctim.tv_nsec);
    return stamp;
}

} // namespace framewell
