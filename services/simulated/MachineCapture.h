#pragma once

#include "SimulatedMachine.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace framewell {

class CaptureFolder;

// A capture that could not be written. what() is one line that names the directory or file.
class MachineCaptureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a machine shows now, as a machine directory that SimulatedMachine::load reads back: the raw bytes of
// one ps run (or the machine's own process table in ps's columns), the system profiler's output when that
// tool ran, the running applications, the active displays with their mirroring, this program's own pid, and
// the user's catalog file when there is one that can be read (copied as it is, so that the replay scans with
// the catalog the machine had). Each service is asked once, the way a scan asks it.
class MachineCapture {
public:
    explicit MachineCapture(MachineServices machine);

    MachineFiles capture() const;

    // Writes `files` into `directory`, which is created for the user alone when missing and must
    // otherwise be an empty directory of the user's that no one else may write (a capture never mixes
    // with, overwrites or writes through anything; see CaptureFolder). Returns the names of the files
    // written. Throws MachineCaptureError, having removed what it wrote.
    static std::vector<std::string> write(const MachineFiles& files, const std::filesystem::path& directory);
    // The same into a folder already opened (which a deadline may discard meanwhile); kept once complete.
    static std::vector<std::string> write(const MachineFiles& files, CaptureFolder& folder);

    // The display list a scan asks for (it checks at most this many displays).
    static constexpr std::uint32_t maxDisplays = 16;

private:
    MachineServices machine_;
};

} // namespace framewell
