#pragma once

#include <cstddef>
#include <string>

namespace framewell {

// The file of catalog entries of the user's own ("watchers.json") on the machine being diagnosed: the real
// machine's is in the user's configuration folder, a simulated machine's in its directory. This contract
// only finds and reads the file; what it means is the engine's to decide. Main thread.
class UserCatalogFile {
public:
    struct Contents {
        enum class State { absent, read, unreadable };
        State state = State::absent;
        std::string bytes;   // with read: the whole file, at most maxSize bytes
        std::string problem; // with unreadable: a few words for a message ("not a regular file",
                             // "larger than 4 MiB", "Permission denied")
        // With unreadable: what tells this version of the file from the next one with the same problem
        // (another FIFO, device or folder put under the name; a regular file edited), or empty when
        // nothing can. Looking at the same file again gives the same text.
        std::string version;
        bool operator==(const Contents&) const = default;
    };

    // A larger file is unreadable: it is not something a person wrote, nor worth holding in memory.
    static constexpr std::size_t maxSize = std::size_t{4} << 20;

    virtual ~UserCatalogFile() = default;

    // How a message names the file: its path.
    virtual std::string name() const = 0;

    // Whether read() may now give something other than what it gave last; true before the first read.
    // One stat at most, cheap enough for every poll.
    virtual bool changedSinceRead() const = 0;

    // The file as it is now. Never blocks on a FIFO or a device put under its name.
    virtual Contents read() = 0;
};

} // namespace framewell
