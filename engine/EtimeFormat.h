#pragma once

#include <string>
#include <string_view>

namespace framewell {

// The tool's elapsed time ([[dd-]hh:]mm:ss) as a short uptime: "<1m", "7m", "2h 5m", "3d 4h" or "3d".
// Text in any other form comes back unchanged.
std::string formatEtime(std::string_view etime);

} // namespace framewell
