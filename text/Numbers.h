#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace framewell {

// Decimal integers as the process table's columns are read: an optional sign, then digits only.
std::optional<std::int32_t> parseInt32(std::string_view text);
std::optional<std::int64_t> parseInt64(std::string_view text);
// A finite decimal number with a point as separator (an exponent is allowed); never a comma, whatever
// LC_NUMERIC says.
std::optional<double> parseDecimal(std::string_view text);

} // namespace framewell
