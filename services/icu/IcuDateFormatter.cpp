#include "IcuDateFormatter.h"

#include <cstdlib>
#include <memory>
#include <string_view>
#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace framewell {

namespace {

// A POSIX locale name such as "de_DE.UTF-8@euro" as an ICU locale ("de_DE"); "C" and "POSIX" are the
// plain English of the C locale.
icu::Locale userLocale() {
    const char* name = nullptr;
    for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            name = value;
            break;
        }
    }
    if (name == nullptr) {
        return icu::Locale("en_US_POSIX");
    }
    std::string_view text(name);
    text = text.substr(0, text.find_first_of(".@"));
    if (text.empty() || text == "C" || text == "POSIX") {
        return icu::Locale("en_US_POSIX");
    }
    icu::Locale locale = icu::Locale::createCanonical(std::string(text).c_str());
    return locale.isBogus() ? icu::Locale("en_US_POSIX") : locale;
}

} // namespace

std::string IcuDateFormatter::mediumDateShortTime(std::chrono::system_clock::time_point when) const {
    std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createDateTimeInstance(icu::DateFormat::kMedium, icu::DateFormat::kShort, userLocale()));
    if (!format) {
        return {};
    }
    // ICU caches the default zone at first use; the user may have changed it since.
    format->adoptTimeZone(icu::TimeZone::detectHostTimeZone());
    auto millis = std::chrono::duration_cast<std::chrono::duration<double, std::milli>>(when.time_since_epoch());
    icu::UnicodeString text;
    format->format(static_cast<UDate>(millis.count()), text);
    std::string out;
    text.toUTF8String(out);
    return out;
}

} // namespace framewell
