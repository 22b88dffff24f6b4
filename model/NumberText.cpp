#include "NumberText.h"

#include <charconv>

namespace framewell {

std::string formatOneDecimal(double value) {
    char buffer[400]; // the longest fixed rendering of a double with one decimal fits with room to spare
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1);
    return std::string(buffer, result.ptr);
}

} // namespace framewell
