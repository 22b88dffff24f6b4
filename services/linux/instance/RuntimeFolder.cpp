/*
 * Finds a private folder for this user and keeps a descriptor of it open. choose() tries the
 * runtime directory as it stands, then a per-user folder under the temporary one, which it may
 * create. Both go through open(), which checks owner and mode on the opened descriptor rather than
 * on the path, so the answers concern the very directory that the object then holds.
 */
#include "RuntimeFolder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace framewell {

std::optional<RuntimeFolder> RuntimeFolder::forThisUser(std::string& problem) {
    return choose(std::getenv("XDG_RUNTIME_DIR"), std::getenv("TMPDIR"), problem);
}

std::optional<RuntimeFolder> RuntimeFolder::choose(const char* runtimeDir, const char* tmpDir,
                                                   std::string& problem) {
    if (runtimeDir && runtimeDir[0] == '/') {
        // The reason the first choice failed is dropped; `problem` only ever tells of the
        // fallback.
        std::string unusable;
        if (auto folder = open(runtimeDir, false, unusable)) {
            return folder;
        }
    }
    // For uid 1000 with no TMPDIR this is "/tmp/framewell-1000".
    return open(temporaryFolder(tmpDir) + "/framewell-" + std::to_string(::geteuid()), true, problem);
}

std::string RuntimeFolder::temporaryFolder(const char* tmpDir) {
    struct stat info {};
    std::string base =
        tmpDir && tmpDir[0] == '/' && ::stat(tmpDir, &info) == 0 && S_ISDIR(info.st_mode) ? tmpDir : "/tmp";
    // Stops at one character so that "/" itself survives; "/var/tmp//" becomes "/var/tmp".
    while (base.size() > 1 && base.back() == '/') {
        base.pop_back();
    }
    return base;
}

std::optional<RuntimeFolder> RuntimeFolder::open(const std::string& path, bool create, std::string& problem) {
    // mkdir never follows a link in the last component, and a folder it makes is the user's; one that was
    // already there is checked below like any other.
    if (create && ::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        problem = "cannot create " + path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    // O_NOFOLLOW concerns the last component only; links earlier in the path are still followed.
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        problem = path + (errno == ELOOP || errno == ENOTDIR ? std::string(" is a link or not a folder")
                                                             : ": " + std::string(std::strerror(errno)));
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        problem = path + ": " + std::strerror(errno);
    } else if (info.st_uid != ::geteuid()) {
        problem = path + " belongs to another user (uid " + std::to_string(info.st_uid) + ")";
    } else if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        char mode[8];
        // The mask drops the file type bits, so a directory's 040755 prints as "0755".
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
        problem = path + " is open to other users (mode " + mode + ")";
    } else {
        // The descriptor passes to the object here; the other branches fall through to close().
        return RuntimeFolder(path, fd);
    }
    ::close(fd);
    return std::nullopt;
}

RuntimeFolder::RuntimeFolder(RuntimeFolder&& other) noexcept
    : path_(std::move(other.path_)), fd_(std::exchange(other.fd_, -1)) {
}

RuntimeFolder::~RuntimeFolder() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

} // namespace framewell
