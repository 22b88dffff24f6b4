#pragma once

#include "services/DateFormatter.h"

namespace framewell {

// ICU's date and time styles. The locale is read from the environment on every call (LC_ALL, then
// LC_TIME, then LANG, as POSIX orders them) and the time zone from TZ or the system's setting, so the
// text follows the user's current choice. Plain American English in a named zone is made from the C
// library's local time (EnglishDates), without loading ICU's i18n library: the same text, cheaper.
class IcuDateFormatter final : public DateFormatter {
public:
    // `englishFromCLibrary` false asks ICU for every locale, to compare the two.
    explicit IcuDateFormatter(bool englishFromCLibrary = true) : englishFromCLibrary_(englishFromCLibrary) {}

    std::string mediumDateShortTime(std::chrono::system_clock::time_point when) const override;
    std::string shortTime(std::chrono::system_clock::time_point when) const override;
    std::string mediumTime(std::chrono::system_clock::time_point when) const override;

private:
    bool englishFromCLibrary_;
};

} // namespace framewell
