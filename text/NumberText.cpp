#include "NumberText.h"

#include <fmt/format.h>

namespace framewell {

// Not std::to_chars, whose floating-point overloads the Mac's libc++ has only from macOS 13.3 on; {fmt}
// rounds exactly as printf does and never reads the locale unless asked to with "L".
std::string formatOneDecimal(double value) {
    return fmt::format("{:.1f}", value);
}

} // namespace framewell
