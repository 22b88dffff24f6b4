/*
 * Opens a path, judges the type and size of what was opened, and reports each ending as an
 * Outcome. read() settles failed opens, special files and oversized files itself, and leaves to
 * readAll() only a regular file whose reported size is within the limit. The stamp is taken before
 * the bytes are read, so it never describes a later state than they do. problem() and version()
 * turn the finished Result into text.
 */
#include "BoundedFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace framewell {

namespace {

// The binary units the limits are set in, as the machine folder's messages write them.
std::string sizeText(std::size_t bytes) {
    for (auto [unit, name] :
         {std::pair{std::size_t(1) << 20, " MiB"}, std::pair{std::size_t(1) << 10, " KiB"}}) {
        // Only whole multiples use a unit: 4194304 gives "4 MiB", 1572864 gives "1536 KiB", 1500
        // gives "1500 bytes". The first test keeps 0 from becoming "0 MiB".
        if (bytes >= unit && bytes % unit == 0) {
            return std::to_string(bytes / unit) + name;
        }
    }
    return std::to_string(bytes) + " bytes";
}

// Reads to the end, expecting `expected` bytes; one byte more than the limit tells a file that grew past
// it since fstat.
void readAll(int fd, std::size_t expected, BoundedFile::Result& result) {
    const std::size_t limit = result.limit;
    // The spare byte lets the end of the file show without growing the buffer: for 100 expected
    // bytes it holds 101, the first read can bring 100 and the next returns 0.
    std::string bytes(std::min(expected, limit) + 1, '\0');
    std::size_t got = 0;
    for (;;) {
        if (got == bytes.size()) {
            // A full buffer of limit + 1 bytes proves the file is too large; a smaller one
            // doubles, capped at that size.
            if (bytes.size() > limit) {
                result.outcome = BoundedFile::Outcome::tooLarge;
                return;
            }
            bytes.resize(std::min(limit + 1, bytes.size() * 2));
        }
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            result.error = errno;
            result.outcome = BoundedFile::Outcome::failed;
            return;
        }
        if (n == 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    // Cuts off the zero filling after the last byte read.
    bytes.resize(got);
    result.bytes = std::move(bytes);
    result.outcome = BoundedFile::Outcome::read;
}

} // namespace

std::string BoundedFile::Result::problem() const {
    switch (outcome) {
    case Outcome::read:
        return {};
    case Outcome::absent:
        return "no such file";
    case Outcome::danglingLink:
        return "a link to a file that does not exist";
    case Outcome::notRegular:
        return "not a regular file";
    case Outcome::tooLarge:
        return "larger than " + sizeText(limit);
    case Outcome::failed:
        break;
    }
    return std::strerror(error);
}

std::string BoundedFile::Result::version(const std::filesystem::path& path) const {
    if (outcome == Outcome::danglingLink) {
        struct stat link {};
        // The stamp followed the link and holds just an error, whose text is empty, so the link
        // itself is stamped here.
        return ::lstat(path.c_str(), &link) == 0 ? FileStamp::of(link).text(true) : std::string();
    }
    return stamp.text(outcome != Outcome::notRegular);
}

BoundedFile::Result BoundedFile::read(const std::filesystem::path& path, std::size_t limit) {
    Result result;
    result.limit = limit;
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer that may never come.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        // Saved first, since the lstat() and stat() calls below may overwrite errno.
        result.error = errno;
        result.outcome = errno == ENOENT || errno == ENOTDIR ? Outcome::absent : Outcome::failed;
        struct stat entry {};
        // lstat() does not follow the last name, so its success after ENOENT means a link is
        // there.
        if (result.error == ENOENT && ::lstat(path.c_str(), &entry) == 0) {
            result.outcome = Outcome::danglingLink; // the name is there, what it points to is not
        } else if (result.error == ENXIO && ::stat(path.c_str(), &entry) == 0 && !S_ISREG(entry.st_mode)) {
            result.outcome = Outcome::notRegular; // a socket, which open(2) refuses so
        }
        result.stamp = FileStamp::of(path);
        return result;
    }
    struct stat info {};
    // Asks the descriptor, not the path, so a file swapped in under the name after open() cannot
    // change the answer.
    if (::fstat(fd, &info) != 0) {
        result.error = errno;
        result.outcome = Outcome::failed;
        result.stamp = FileStamp::of(path);
    } else {
        result.stamp = FileStamp::of(info);
        if (!S_ISREG(info.st_mode)) {
            result.outcome = Outcome::notRegular;
        } else if (static_cast<std::uintmax_t>(info.st_size) > limit) {
            result.outcome = Outcome::tooLarge;
        } else {
            readAll(fd, static_cast<std::size_t>(info.st_size), result);
        }
    }
    ::close(fd);
    return result;
}

} // namespace framewell
