#pragma once

#include <charconv>
#include <cstdint>
#include <string>

namespace framewell {

// A count as "%lld" prints it: plain decimal digits, no grouping, whatever the locale says.
inline std::string countText(long long value) {
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

} // namespace framewell
