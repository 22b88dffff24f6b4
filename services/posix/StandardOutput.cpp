/*
 * Puts /dev/null in place of closed standard streams at start and writes whole buffers to standard
 * output. The two steps share one flag: the guard sets it, and write() then refuses with EBADF,
 * since /dev/null would accept the bytes and hide the loss.
 */
#include "StandardOutput.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace framewell {

namespace {

bool outputClosed = false;

} // namespace

void StandardOutput::guardStandardStreams() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) {
            continue;
        }
        // open() takes the lowest free number, which is this one: the streams below it are open.
        const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != fd) {
            ::close(opened);
        }
        if (fd == STDOUT_FILENO) {
            outputClosed = true;
        }
    }
}

int StandardOutput::write(std::string_view bytes) {
    if (outputClosed) {
        return EBADF;
    }
    while (!bytes.empty()) {
        const ssize_t written = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0) {
            return errno;
        }
        if (written == 0) {
            return EIO;
        }
        // A pipe may take only part: 10 bytes offered and 4 taken leave 6 for the next round.
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

} // namespace framewell
