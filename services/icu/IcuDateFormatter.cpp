#include "IcuDateFormatter.h"

#include "EnglishDates.h"
#include "IcuLocale.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <sys/stat.h>
#include <unicode/ucal.h>
#include <unicode/udat.h>
#include <unicode/ustring.h>

namespace framewell {

namespace {

// Dates in the C and POSIX locales are the plain English of the C locale.
constexpr const char* plainEnglish = "en_US_POSIX";

// The file the C library reads for the time zone when ICU asks it for the host's (glibc's rules, which the
// Mac's tzcode shares): TZ without a leading ":", under $TZDIR or the system's zone folder unless it is a
// path; "Universal" for an empty TZ; /etc/localtime without one (or for a lone ":").
std::string zoneFile() {
    const char* tz = std::getenv("TZ");
    if (tz == nullptr) {
        return "/etc/localtime";
    }
    std::string_view name(tz);
    if (name.empty()) {
        name = "Universal";
    } else if (name.front() == ':') {
        name.remove_prefix(1);
        if (name.empty()) {
            return "/etc/localtime";
        }
    }
    if (name.front() == '/') {
        return std::string(name);
    }
    const char* folder = std::getenv("TZDIR");
    return std::string(folder != nullptr && *folder != '\0' ? folder : "/usr/share/zoneinfo") + "/" +
           std::string(name);
}

// Whether the host's zone can be read without waiting: the C library opens and reads the file, so a FIFO
// (whose open waits for a writer) or a device put there on the word of TZ would hold the report for ever.
// Looked at without opening it; a name that is not there is fine (TZ is then a rule such as "CET-1CEST",
// or nothing, which is UTC).
bool zoneFileIsSafe() {
    struct stat info {};
    return ::stat(zoneFile().c_str(), &info) != 0 || S_ISREG(info.st_mode);
}

// Whether the C library and ICU read the same zone: TZ unset (both follow /etc/localtime, ICU by the name
// its link gives), or TZ the name of a zone in the system's zone folder, which ICU knows by that name too.
// A rule ("CET-1CEST"), a path, an empty TZ, another TZDIR, or the leap-second zones under right/ go to
// ICU, which reads them its own way.
bool zoneIsANamedOne() {
    if (!zoneFileIsSafe()) {
        return false;
    }
    const char* tz = std::getenv("TZ");
    if (tz == nullptr) {
        return true;
    }
    if (std::getenv("TZDIR") != nullptr) {
        return false;
    }
    std::string_view name(tz);
    if (name.starts_with(':')) {
        name.remove_prefix(1);
    }
    const bool plain = !name.empty() && name.front() != '/' && !name.starts_with("right/") &&
                       !name.starts_with("posix/") && name.find("..") == std::string_view::npos &&
                       std::all_of(name.begin(), name.end(), [](char c) {
                           return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                  (c >= '0' && c <= '9') || c == '/' || c == '_' || c == '-' || c == '+';
                       });
    struct stat info {};
    return plain && ::stat(zoneFile().c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

constexpr std::array<UChar, 3> utc{u'U', u'T', u'C'};

// ICU's C interface: its date functions are loaded on first use (LazyIcuI18n.cpp), which its C++ classes
// could not be.
std::string format(std::chrono::system_clock::time_point when, UDateFormatStyle timeStyle,
                   UDateFormatStyle dateStyle, bool englishFromCLibrary) {
    const std::string locale = IcuLocale::fromEnvironment("LC_TIME").value_or(plainEnglish);
    if (englishFromCLibrary && EnglishDates::covers(locale) && zoneIsANamedOne()) {
        const auto style = dateStyle != UDAT_NONE    ? EnglishDates::Style::mediumDateShortTime
                           : timeStyle == UDAT_SHORT ? EnglishDates::Style::shortTime
                                                     : EnglishDates::Style::mediumTime;
        if (auto text = EnglishDates::format(when, style)) {
            return *std::move(text);
        }
    }
    UErrorCode status = U_ZERO_ERROR;
    // ICU caches the default zone at first use; the user may have changed it since.
    std::array<UChar, 128> zone{};
    int32_t zoneLength = 0;
    if (zoneFileIsSafe()) {
        zoneLength = ucal_getHostTimeZone(zone.data(), static_cast<int32_t>(zone.size()), &status);
    } else {
        // UTC, as the C library takes a zone it cannot read. ICU's default zone is set too: a formatter
        // would otherwise ask for the host's zone while it is made, whatever zone it is given.
        std::copy(utc.begin(), utc.end(), zone.begin());
        zoneLength = static_cast<int32_t>(utc.size());
        ucal_setDefaultTimeZone(zone.data(), &status);
        status = U_ZERO_ERROR;
    }
    const bool haveZone =
        U_SUCCESS(status) && zoneLength > 0 && zoneLength < static_cast<int32_t>(zone.size());
    status = U_ZERO_ERROR;
    const std::unique_ptr<UDateFormat, decltype(&udat_close)> format(
        udat_open(timeStyle, dateStyle, locale.c_str(), haveZone ? zone.data() : nullptr,
                  haveZone ? zoneLength : -1, nullptr, 0, &status),
        &udat_close);
    if (U_FAILURE(status) || !format) {
        return {};
    }
    auto millis =
        std::chrono::duration_cast<std::chrono::duration<double, std::milli>>(when.time_since_epoch());
    std::array<UChar, 256> text{};
    const int32_t textLength = udat_format(format.get(), static_cast<UDate>(millis.count()), text.data(),
                                           static_cast<int32_t>(text.size()), nullptr, &status);
    if (U_FAILURE(status)) {
        return {};
    }
    std::string out(static_cast<std::size_t>(textLength) * 3, '\0');
    int32_t outLength = 0;
    u_strToUTF8(out.data(), static_cast<int32_t>(out.size()), &outLength, text.data(), textLength, &status);
    if (U_FAILURE(status)) {
        return {};
    }
    out.resize(static_cast<std::size_t>(outLength));
    return out;
}

} // namespace

std::string IcuDateFormatter::mediumDateShortTime(std::chrono::system_clock::time_point when) const {
    return format(when, UDAT_SHORT, UDAT_MEDIUM, englishFromCLibrary_);
}

std::string IcuDateFormatter::shortTime(std::chrono::system_clock::time_point when) const {
    return format(when, UDAT_SHORT, UDAT_NONE, englishFromCLibrary_);
}

std::string IcuDateFormatter::mediumTime(std::chrono::system_clock::time_point when) const {
    return format(when, UDAT_MEDIUM, UDAT_NONE, englishFromCLibrary_);
}

} // namespace framewell
