#include "AtomicFile.h"

#include "WriteTarget.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace framewell {

namespace {

constexpr std::size_t randomLength = 6;
constexpr std::time_t staleAfterSeconds = 60;

bool fail(std::string* error, const char* step, int code) {
    if (error) {
        *error = std::string(step) + ": " + std::strerror(code);
    }
    return false;
}

bool failWith(std::string* error, const char* what) {
    if (error) {
        *error = what;
    }
    return false;
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t wrote = ::write(fd, bytes.data(), bytes.size());
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            if (wrote == 0) {
                errno = EIO;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(wrote));
    }
    return true;
}

constexpr std::string_view randomAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

std::string temporaryPrefix(const WriteTarget& target) {
    return "." + target.name() + ".";
}

bool isTemporaryName(std::string_view name, const std::string& prefix) {
    if (!name.starts_with(prefix) || name.size() != prefix.size() + randomLength) {
        return false;
    }
    return name.substr(prefix.size()).find_first_not_of(randomAlphabet) == std::string_view::npos;
}

// A write that died between creating its temporary file and renaming it leaves the file behind. One that is
// still running (another instance, this very second) is left alone: it is younger than a minute.
void removeStaleTemporaries(const WriteTarget& target) {
    // A description of its own: reading the folder through a dup of target.folder() would move that
    // descriptor's position too.
    const int listing = ::openat(target.folder(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) {
        return;
    }
    DIR* folder = ::fdopendir(listing);
    if (!folder) {
        ::close(listing);
        return;
    }
    const std::string prefix = temporaryPrefix(target);
    const std::time_t now = std::time(nullptr);
    while (const dirent* entry = ::readdir(folder)) {
        struct stat info {};
        if (isTemporaryName(entry->d_name, prefix) &&
            ::fstatat(target.folder(), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode) && info.st_uid == ::geteuid() && now - info.st_mtime >= staleAfterSeconds) {
            ::unlinkat(target.folder(), entry->d_name, 0);
        }
    }
    ::closedir(folder);
}

// Creates ".<name>.XXXXXX" in the target's folder, never following or reusing an existing entry.
int createTemporary(const WriteTarget& target, std::string& name) {
    static thread_local std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, randomAlphabet.size() - 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = temporaryPrefix(target);
        for (std::size_t i = 0; i < randomLength; ++i) {
            name += randomAlphabet[pick(random)];
        }
        const int fd = ::openat(target.folder(), name.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

} // namespace

bool AtomicFile::canWrite(const WriteTarget& target, std::string* error) {
    struct stat folder {};
    if (::fstat(target.folder(), &folder) != 0) {
        return fail(error, "cannot read the folder", errno);
    }
    // Root may write anything, so the permission bits are read as the user's wish rather than tried.
    if ((folder.st_mode & S_IWUSR) == 0) {
        return failWith(error, "the folder is read-only");
    }
    if (std::optional<struct stat> existing = target.status()) {
        if (!S_ISREG(existing->st_mode)) {
            return failWith(error, "not a regular file");
        }
        if ((existing->st_mode & S_IWUSR) == 0) {
            return failWith(error, "read-only");
        }
    }
    return true;
}

bool AtomicFile::write(const WriteTarget& target, std::string_view bytes, mode_t mode, std::string* error) {
    if (!canWrite(target, error)) {
        return false;
    }
    if (std::optional<struct stat> existing = target.status()) {
        mode = existing->st_mode & 0777;
    }
    removeStaleTemporaries(target);

    std::string temporary;
    int fd = createTemporary(target, temporary);
    if (fd < 0) {
        return fail(error, "cannot create a temporary file", errno);
    }
    auto abandon = [&](const char* step) {
        int saved = errno;
        if (fd >= 0) {
            ::close(fd);
        }
        ::unlinkat(target.folder(), temporary.c_str(), 0);
        return fail(error, step, saved);
    };
    if (::fchmod(fd, mode) != 0) {
        return abandon("cannot set permissions");
    }
    if (!writeAll(fd, bytes)) {
        return abandon("cannot write");
    }
    if (::fsync(fd) != 0) {
        return abandon("cannot flush to disk");
    }
    int closed = ::close(fd);
    fd = -1;
    if (closed != 0) {
        return abandon("cannot write");
    }
    if (::renameat(target.folder(), temporary.c_str(), target.folder(), target.name().c_str()) != 0) {
        return abandon("cannot replace the file");
    }
    // The rename is durable only once the folder itself is flushed; the new contents are in place either
    // way, so a failure here is not reported.
    ::fsync(target.folder());
    return true;
}

bool AtomicFile::write(const std::filesystem::path& path, std::string_view bytes, mode_t mode,
                       std::string* error) {
    std::string problem;
    std::optional<WriteTarget> target = WriteTarget::find(path, problem);
    if (!target) {
        return failWith(error, problem.c_str());
    }
    return write(*target, bytes, mode, error);
}

} // namespace framewell
