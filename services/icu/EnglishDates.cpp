#include "EnglishDates.h"

#include <array>
#include <ctime>

namespace framewell {

namespace {

constexpr std::array<std::string_view, 12> months = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// ICU's patterns put a narrow no-break space between the time and the day period ("h:mm\u202Fa").
constexpr std::string_view beforeDayPeriod = "\u202f";

void appendTwoDigits(std::string& text, int value) {
    text += static_cast<char>('0' + value / 10);
    text += static_cast<char>('0' + value % 10);
}

// "h:mm" or "h:mm:ss", then the day period: a 12-hour clock whose midnight and noon read 12.
void appendTime(std::string& text, const std::tm& local, bool seconds) {
    const int hour = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
    text += std::to_string(hour);
    text += ':';
    appendTwoDigits(text, local.tm_min);
    if (seconds) {
        text += ':';
        appendTwoDigits(text, local.tm_sec);
    }
    text += beforeDayPeriod;
    text += local.tm_hour < 12 ? "AM" : "PM";
}

} // namespace

bool EnglishDates::covers(std::string_view icuLocale) {
    return icuLocale == "en_US_POSIX" || icuLocale == "en_US" || icuLocale == "en";
}

std::optional<std::string> EnglishDates::format(std::chrono::system_clock::time_point when, Style style) {
    const std::time_t seconds =
        std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(when));
    // localtime_r need not read TZ again by itself; the user may have changed it since the last call.
    ::tzset();
    std::tm local{};
    // From 1900 on: ICU's calendar is Julian before October 1582, the C library's Gregorian throughout.
    if (::localtime_r(&seconds, &local) == nullptr || local.tm_year < 0 || local.tm_year + 1900 > 9999 ||
        local.tm_mon < 0 || local.tm_mon > 11) {
        return std::nullopt;
    }
    std::string text;
    if (style == Style::mediumDateShortTime) {
        text += months[static_cast<std::size_t>(local.tm_mon)];
        text += ' ';
        text += std::to_string(local.tm_mday);
        text += ", ";
        text += std::to_string(local.tm_year + 1900);
        text += ", ";
    }
    appendTime(text, local, style == Style::mediumTime);
    return text;
}

} // namespace framewell
