#pragma once

#include "FileStamp.h"

#include <cstddef>
#include <filesystem>
#include <string>

namespace framewell {

// Reads a whole file of bounded size. A file that is larger than the limit (also one that grows past it
// while being read), that is not a regular file, that is a link to nothing or that cannot be opened is an
// outcome of its own: the reader never allocates what the file claims to hold and never waits on a pipe
// or a device planted under the file's name.
class BoundedFile {
public:
    enum class Outcome { read, absent, danglingLink, notRegular, tooLarge, failed };

    struct Result {
        Outcome outcome = Outcome::absent;
        std::string bytes; // with Outcome::read only
        FileStamp stamp;   // of the file that was opened, else of the path
        int error = 0;     // errno with Outcome::failed
        std::size_t limit = 0;

        // A few words for a one-line message: "not a regular file", "larger than 4 MiB", "a link to a file
        // that does not exist", strerror's text.
        std::string problem() const;

        // What tells this version of the file at `path` from the next, as text: a FIFO, a device or a
        // folder is the same one for as long as it is there, whatever its times say (a terminal's change
        // at every keystroke); a regular file changes with every edit; a link to nothing is the link
        // itself, so that another one is another version.
        std::string version(const std::filesystem::path& path) const;
    };

    // Symbolic links are followed.
    static Result read(const std::filesystem::path& path, std::size_t limit);
};

} // namespace framewell
