/*
 * Reads one file whole under a size limit and tells three outcomes apart: its bytes, no such
 * entry, or a reason in words. The path is opened once, and the later checks and reads go through
 * that descriptor, so they concern the same file even if the path is replaced meanwhile. A thin
 * second function turns the reason into an exception.
 */
#include "MachineFileRead.h"

#include "SimulatedMachine.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace framewell {

namespace {

std::string reasonOf(int error) {
    return std::generic_category().message(error); // strerror, but safe on any thread
}

std::string megabytes(std::size_t bytes) {
    return std::to_string(bytes >> 20) + " MiB";
}

// Closes the descriptor on each way out of the reader. Copying is deleted because two owners would
// close the same number twice.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { ::close(fd_); }
    int get() const { return fd_; }

private:
    int fd_;
};

} // namespace

MachineFileContents readMachineFileContents(const std::filesystem::path& path, std::size_t limit) {
    auto problem = [](std::string reason) {
        return MachineFileContents{.bytes = std::nullopt, .problem = std::move(reason)};
    };
    // Non-blocking, so that a FIFO put in the folder cannot hold the open; regular files ignore the flag.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        const int error = errno;
        struct stat entry {};
        // open follows links and lstat does not, so an entry that lstat still finds is a link
        // whose target is gone.
        if (error == ENOENT) {
            if (::lstat(path.c_str(), &entry) != 0 && errno == ENOENT) {
                return {};
            }
            return problem("a link to a file that does not exist");
        }
        return problem("cannot be read (" + reasonOf(error) + ")");
    }
    Descriptor file(fd);
    struct stat opened {};
    if (::fstat(file.get(), &opened) != 0) {
        return problem("cannot be read (" + reasonOf(errno) + ")");
    }
    if (!S_ISREG(opened.st_mode)) {
        return problem("not a regular file");
    }
    const std::string tooLarge = "larger than " + megabytes(limit) + ", more than a machine file holds";
    if (opened.st_size < 0 || static_cast<std::uintmax_t>(opened.st_size) > limit) {
        return problem(tooLarge);
    }
    // The size is only a hint: the file may grow or shrink while it is read.
    std::string bytes;
    // The spare byte lets the read that finds the end run without growing the buffer: for 10 bytes
    // the buffer is 11, and once they are in, the next read returns 0.
    bytes.resize(static_cast<std::size_t>(opened.st_size) + 1);
    std::size_t used = 0;
    for (;;) {
        if (used == bytes.size()) {
            if (used > limit) {
                return problem(tooLarge);
            }
            // used is at most limit here, so the buffer really grows and read never gets a length
            // of 0, which would look like the end of the file. The cap of limit + 1 still has room
            // for the byte that proves a file too large.
            bytes.resize(std::min(limit + 1, used * 2 + 4096));
        }
        const ssize_t got = ::read(file.get(), bytes.data() + used, bytes.size() - used);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return problem("cannot be read (" + reasonOf(errno) + ")");
        }
        if (got == 0) {
            break;
        }
        used += static_cast<std::size_t>(got);
    }
    if (used > limit) {
        return problem(tooLarge);
    }
    bytes.resize(used);
    return {.bytes = std::move(bytes), .problem = {}};
}

std::optional<std::string> readMachineFile(const std::filesystem::path& path, std::size_t limit) {
    MachineFileContents contents = readMachineFileContents(path, limit);
    if (!contents.problem.empty()) {
        throw MachineFileError(path.string() + ": " + contents.problem);
    }
    return std::move(contents.bytes);
}

} // namespace framewell
