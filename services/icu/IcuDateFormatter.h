#pragma once

#include "services/DateFormatter.h"

namespace framewell {

// ICU's date and time styles. The locale is read from the environment on every call (LC_ALL, then
// LC_TIME, then LANG, as POSIX orders them) and the time zone from TZ or the system's setting, so the
// text follows the user's current choice.
class IcuDateFormatter final : public DateFormatter {
public:
    std::string mediumDateShortTime(std::chrono::system_clock::time_point when) const override;
    std::string shortTime(std::chrono::system_clock::time_point when) const override;
    std::string mediumTime(std::chrono::system_clock::time_point when) const override;
};

} // namespace framewell
