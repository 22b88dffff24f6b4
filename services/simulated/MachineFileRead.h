#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace framewell {

// Reads one file of a machine directory whole. Nothing when the directory holds no entry of that name;
// the bytes of a regular file of at most `limit` bytes (through a link, too). Anything else named there
// is an error, never taken for an absent file: a link to nothing or a loop of links, a folder that cannot
// be entered, a file that cannot be read, a directory or other non-regular file, a file over the limit.
// Throws MachineFileError with one line that names the file. Never blocks on a FIFO or a device.
std::optional<std::string> readMachineFile(const std::filesystem::path& path, std::size_t limit);

} // namespace framewell
