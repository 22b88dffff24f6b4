#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace framewell {

// What reading one file of a machine directory gave: its bytes; nothing, when the directory holds no entry
// of that name; or, for anything else named there, why it cannot be read, in a few words.
struct MachineFileContents {
    std::optional<std::string> bytes;
    std::string problem; // empty unless the file is there but cannot be read
};

// Reads one file of a machine directory whole: the bytes of a regular file of at most `limit` bytes
// (through a link, too). Anything else named there is a problem, never taken for an absent file: a link
// to nothing or a loop of links, a folder that cannot be entered, a file that cannot be read, a directory
// or other non-regular file, a file over the limit. Never blocks on a FIFO or a device.
MachineFileContents readMachineFileContents(const std::filesystem::path& path, std::size_t limit);

// The same, for a file the machine cannot be read without: a problem throws MachineFileError with one
// line that names the file.
std::optional<std::string> readMachineFile(const std::filesystem::path& path, std::size_t limit);

} // namespace framewell
