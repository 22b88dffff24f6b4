#pragma once

#include <filesystem>
#include <optional>

// What the Linux wiring files share beyond PlatformWiring.h.
namespace framewell::platform {

// The program the autostart entry starts: `framewell`, also when this process is its tray app (whose
// executable a user never starts by hand); nothing when /proc does not tell this process's executable.
std::optional<std::filesystem::path> loginProgram();

} // namespace framewell::platform
