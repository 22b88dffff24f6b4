#pragma once

#include "services/DateFormatter.h"

namespace framewell::testing {

// Stands in for the locale's date text so report tests compare whole texts.
class FixedDateFormatter final : public DateFormatter {
public:
    std::string mediumDateShortTime(std::chrono::system_clock::time_point) const override {
        return "Dec 19, 2026 at 9:41 AM";
    }
    std::string shortTime(std::chrono::system_clock::time_point) const override { return "9:41 AM"; }
    std::string mediumTime(std::chrono::system_clock::time_point) const override { return "9:41:00 AM"; }
};

} // namespace framewell::testing
