#pragma once

#include <chrono>
#include <string>

namespace framewell {

// Formats a point in time as medium date plus short time, in the user's current locale and time zone.
// May be called from any thread. The report builds a fresh text for every call, so a change of locale or
// time zone between two reports shows in the second.
class DateFormatter {
public:
    virtual ~DateFormatter() = default;
    virtual std::string mediumDateShortTime(std::chrono::system_clock::time_point when) const = 0;
};

} // namespace framewell
