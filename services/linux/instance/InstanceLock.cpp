/*
 * Turns a non-blocking flock on one file in the runtime folder into one of three outcomes. take()
 * opens or creates the file, checks it through its descriptor and then locks it. Only the taken
 * outcome carries the descriptor, so the lock lasts as long as the object that ends up owning it.
 */
#include "InstanceLock.h"

#include "RuntimeFolder.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace framewell {

namespace {
constexpr const char* lockName = "framewell.lock";
}

InstanceLock InstanceLock::take(const RuntimeFolder& folder) {
    const std::string path = folder.file(lockName);
    // Relative to the folder that was checked; a link planted in its place is refused, not followed.
    int fd =
        ::openat(folder.descriptor(), lockName, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0) {
        return InstanceLock(Outcome::failed, -1, "cannot open " + path + ": " + std::strerror(errno));
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
        ::close(fd);
        return InstanceLock(Outcome::failed, -1, path + " is not a file of this user's");
    }
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) {
            continue;
        }
        // Saved first, since close() may overwrite errno.
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) {
            return InstanceLock(Outcome::heldElsewhere, -1, {});
        }
        return InstanceLock(Outcome::failed, -1, "cannot lock " + path + ": " + std::strerror(error));
    }
    return InstanceLock(Outcome::taken, fd, {});
}

// The source keeps -1, so its destructor closes nothing and the lock stays with the new object.
InstanceLock::InstanceLock(InstanceLock&& other) noexcept
    : outcome_(other.outcome_), fd_(std::exchange(other.fd_, -1)), problem_(std::move(other.problem_)) {
}

InstanceLock::~InstanceLock() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

} // namespace framewell
