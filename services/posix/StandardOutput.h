#pragma once

#include <string_view>

namespace framewell {

// Standard output for a command-line run that must tell when what it printed went nowhere: a full device,
// a closed descriptor, a file system that failed.
class StandardOutput {
public:
    // First thing in main, before anything is opened. A standard stream the caller closed (">&-") is given
    // /dev/null, so that no file or pipe opened later takes its number and receives what was meant for
    // that stream; that standard output was closed is remembered.
    static void guardStandardStreams();

    // Writes all of `bytes` to standard output: 0, or the errno of the failure (EBADF when the caller had
    // closed it).
    static int write(std::string_view bytes);
};

} // namespace framewell
