#pragma once

#include <optional>
#include <string>

namespace framewell {

// The user's locale for one category of POSIX's (LC_TIME, LC_COLLATE), as ICU names locales.
class IcuLocale {
public:
    // The first of LC_ALL, `category` and LANG that is set, as an ICU locale: "de_DE.UTF-8@euro" gives
    // "de_DE". Nothing for the C and POSIX locales, for none set, and for a name ICU cannot read: the
    // caller picks what plain English means for its category.
    static std::optional<std::string> fromEnvironment(const char* category);
};

} // namespace framewell
