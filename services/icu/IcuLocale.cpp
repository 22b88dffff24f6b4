/*
 * Takes the locale name from the environment, cuts off its encoding and modifier and lets ICU
 * canonicalize the rest, caching nothing between calls.
 */
#include "IcuLocale.h"

#include <array>
#include <cstdlib>
#include <string_view>
#include <unicode/uloc.h>

namespace framewell {

std::optional<std::string> IcuLocale::fromEnvironment(const char* category) {
    const char* name = nullptr;
    for (const char* variable : {"LC_ALL", category, "LANG"}) {
        const char* value = std::getenv(variable);
        // An empty variable counts as unset, so the search goes on to the next one.
        if (value != nullptr && *value != '\0') {
            name = value;
            break;
        }
    }
    if (name == nullptr) {
        return std::nullopt;
    }
    std::string_view text(name);
    // "C.UTF-8" becomes "C" and is caught below; without either mark, npos keeps the whole name.
    text = text.substr(0, text.find_first_of(".@"));
    if (text.empty() || text == "C" || text == "POSIX") {
        return std::nullopt;
    }
    std::array<char, ULOC_FULLNAME_CAPACITY> canonical{};
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = uloc_canonicalize(std::string(text).c_str(), canonical.data(),
                                             static_cast<int32_t>(canonical.size()), &status);
    // A name that exactly fills the buffer yields only a warning, which U_FAILURE lets through.
    if (U_FAILURE(status) || status == U_STRING_NOT_TERMINATED_WARNING || length <= 0) {
        return std::nullopt;
    }
    return std::string(canonical.data(), static_cast<std::size_t>(length));
}

} // namespace framewell
