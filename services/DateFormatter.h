#pragma once

#include <chrono>
#include <string>

namespace framewell {

// Formats points in time in the user's current locale and time zone. May be called from any thread. Each
// call builds a fresh text, so a change of locale or time zone between two calls shows in the second.
class DateFormatter {
public:
    virtual ~DateFormatter() = default;
    // Medium date and short time ("Dec 19, 2026, 2:05 PM"): the report's date line.
    virtual std::string mediumDateShortTime(std::chrono::system_clock::time_point when) const = 0;
    // Short time alone ("2:05 PM", "14:05"): the times of recent changes.
    virtual std::string shortTime(std::chrono::system_clock::time_point when) const = 0;
    // Medium time alone, with seconds ("2:05:09 PM", "14:05:09"): recent changes that share a minute.
    virtual std::string mediumTime(std::chrono::system_clock::time_point when) const = 0;
};

} // namespace framewell
