#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace framewell {

// The date and time styles of ICU's plain American English ("Dec 19, 2026, 2:05 PM", with U+202F before
// the AM or PM), made from the C library's calendar fields for the host's time zone. Loading ICU's i18n
// library and its locale data costs about 2 ms, a fifth of a whole report, for text whose every word is
// fixed in these locales: the C library's local time, the fixed English month names and fixed patterns
// give the same bytes (tests/services/icu holds the table that proves it against ICU).
class EnglishDates {
public:
    enum class Style { mediumDateShortTime, shortTime, mediumTime };

    // Whether `icuLocale` (an ICU locale name, such as userLocale() in IcuDateFormatter.cpp gives) is one
    // whose styles are these: en_US_POSIX (the C and POSIX locales), en_US and en.
    static bool covers(std::string_view icuLocale);

    // The text for `when` in the C library's local time (TZ, read again at each call), or nothing when the
    // C library cannot tell the local time or the year is outside 1900-9999.
    static std::optional<std::string> format(std::chrono::system_clock::time_point when, Style style);
};

} // namespace framewell
