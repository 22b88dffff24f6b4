#pragma once

#include "FileCalls.h"

#include <cstdint>
#include <filesystem>
#include <string>

struct stat;

namespace framewell {

// What stat(2) says of a file that tells one version of it from the next: device, inode, its type, size,
// and the times of the last change to its bytes and to its inode, or the error that stopped the look.
// The type, since a file system gives a freed inode's number to the next file made, of whatever kind. Two
// stamps differ when the file was edited in place, replaced by a rename, created, removed or had its
// permissions changed in between, so a file read "at start and when it changes" needs one stat per check, not
// one read. An edit that keeps the size within the file system's timestamp granularity (a few milliseconds)
// is missed: whoever must not miss one reads the file again before acting on it.
class FileStamp {
public:
    // The file at `path`, symbolic links followed.
    static FileStamp of(const std::filesystem::path& path);
    // What stat(2) or fstat(2) gave.
    static FileStamp of(const struct stat& info);

    bool exists() const { return error_ == 0; }

    // As text, for telling versions apart where a stamp cannot be kept: the file ("device:inode:type") and,
    // with `edits`, its size and times too. Empty for a stamp of a file that was not there.
    std::string text(bool edits) const;

    bool operator==(const FileStamp&) const = default;

private:
    int error_ = -1; // errno of the failed stat; 0 when it succeeded, -1 before any
    std::uint64_t device_ = 0;
    std::uint64_t inode_ = 0;
    std::uint32_t type_ = 0; // regular file, folder, link, FIFO, device, socket
    std::int64_t size_ = 0;
    filecalls::FileTimes times_;
};

} // namespace framewell
