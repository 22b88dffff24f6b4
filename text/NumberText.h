#pragma once

#include <string>

namespace framewell {

// printf("%.1f") in the C locale whatever LC_NUMERIC says: one digit after a point.
std::string formatOneDecimal(double value);

} // namespace framewell
