/*
 * Condenses a stat result into a value that can be compared or written as text. Both of()
 * overloads fill the stamp through the same field copy, while typeOf() and filecalls::fileTimes()
 * hide what differs between systems. A failed stat leaves just its errno, and text() is then
 * empty.
 */
#include "FileStamp.h"

#include "FileCalls.h"

#include <cerrno>
#include <iterator>
#include <sys/stat.h>

namespace framewell {

namespace {

// The file's type as a number of our own: S_IFMT is not POSIX, its tests are.
std::uint32_t typeOf(mode_t mode) {
    // The position decides the number: regular is 1, folder 2, FIFO 4, and 0 is none of these.
    // Reordering would change the text of stamps.
    const bool types[] = {S_ISREG(mode), S_ISDIR(mode), S_ISLNK(mode), S_ISFIFO(mode),
                          S_ISCHR(mode), S_ISBLK(mode), S_ISSOCK(mode)};
    for (std::uint32_t i = 0; i < std::size(types); ++i) {
        if (types[i]) {
            return i + 1;
        }
    }
    return 0;
}

} // namespace

FileStamp FileStamp::of(const std::filesystem::path& path) {
    struct stat info {};
    FileStamp stamp;
    if (::stat(path.c_str(), &info) != 0) {
        // The other fields keep their defaults, so two looks that fail with the same errno compare
        // equal.
        stamp.error_ = errno;
        return stamp;
    }
    return of(info);
}

FileStamp FileStamp::of(const struct stat& info) {
    FileStamp stamp;
    stamp.error_ = 0;
    stamp.device_ = static_cast<std::uint64_t>(info.st_dev);
    stamp.inode_ = static_cast<std::uint64_t>(info.st_ino);
    stamp.type_ = typeOf(info.st_mode);
    stamp.size_ = static_cast<std::int64_t>(info.st_size);
    stamp.times_ = filecalls::fileTimes(info);
    return stamp;
}

std::string FileStamp::text(bool edits) const {
    if (error_ != 0) {
        return {};
    }
    std::string text = std::to_string(device_) + ":" + std::to_string(inode_) + ":" + std::to_string(type_);
    if (edits) {
        for (std::int64_t part : {size_, times_.modifiedSeconds, times_.modifiedNanoseconds,
                                  times_.changedSeconds, times_.changedNanoseconds}) {
            text += ":" + std::to_string(part);
        }
    }
    return text;
}

} // namespace framewell
