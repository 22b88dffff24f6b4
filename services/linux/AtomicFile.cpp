/*
 * Carries out a write as a chain of system calls in which each step must succeed before the next:
 * create, set mode, write, flush, close, rename. Once the temporary file exists, a failing step
 * goes through one clean-up path, which removes that file and reports the step with the text for
 * errno. The target itself is never opened.
 */
#include "AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace framewell {

namespace {

// Reads errno, so it must run before any other call can change it.
bool fail(std::string* error, const char* step) {
    if (error) {
        *error = std::string(step) + ": " + std::strerror(errno);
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
            // A write of 0 bytes sets no errno; EIO gives the message a reason, and returning
            // keeps the loop from spinning.
            if (wrote == 0) {
                errno = EIO;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(wrote));
    }
    return true;
}

} // namespace

std::filesystem::path AtomicFile::resolve(const std::filesystem::path& target) {
    std::error_code error;
    if (!std::filesystem::is_symlink(target, error)) {
        return target;
    }
    auto resolved = std::filesystem::weakly_canonical(target, error);
    return error ? target : resolved;
}

bool AtomicFile::write(const std::filesystem::path& target, std::string_view bytes, mode_t mode,
                       std::string* error) {
    const std::filesystem::path destination = resolve(target);
    std::string pattern =
        (destination.parent_path() / ("." + destination.filename().string() + ".XXXXXX")).string();
    // mkostemp fills in the X's in place, so it needs a writable, null-terminated copy.
    std::vector<char> temporary(pattern.begin(), pattern.end());
    temporary.push_back('\0');

    int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        return fail(error, "cannot create a temporary file");
    }
    auto abandon = [&](const char* step) {
        // close and unlink may overwrite the errno that explains the failure.
        int saved = errno;
        if (fd >= 0) {
            ::close(fd);
        }
        ::unlink(temporary.data());
        errno = saved;
        return fail(error, step);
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
    // Marks the descriptor as gone even when close failed, so that abandon does not close a number
    // that another thread may have been given since.
    fd = -1;
    if (closed != 0) {
        return abandon("cannot write");
    }
    if (::rename(temporary.data(), destination.c_str()) != 0) {
        return abandon("cannot replace the file");
    }
    // The rename is durable only once the folder itself is flushed; the new contents are in place either
    // way, so a failure here is not reported.
    int folder = ::open(destination.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

} // namespace framewell
