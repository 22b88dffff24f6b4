/*
 * Builds a comparison function around one ICU collator, opened for the locale the environment
 * names at that moment; a later change of locale shows only in a new comparison.
 */
#include "IcuNameCollation.h"

#include "IcuLocale.h"
#include "text/UnicodeText.h"

#include <limits>
#include <memory>
#include <unicode/ucol.h>

namespace framewell {

NameCollation::Compare IcuNameCollation::comparison() const {
    UErrorCode status = U_ZERO_ERROR;
    // The root locale, "", for C and POSIX: their ICU tailoring puts every capital before "a".
    const std::string locale = IcuLocale::fromEnvironment("LC_COLLATE").value_or("");
    // The lambda below shares ownership, so the collator lives until the last copy of the
    // comparison goes. A shared_ptr runs its deleter even on null, hence the check.
    std::shared_ptr<UCollator> collator(ucol_open(locale.c_str(), &status), [](UCollator* c) {
        if (c != nullptr) {
            ucol_close(c);
        }
    });
    if (U_FAILURE(status) || !collator) {
        return &text::compareCaseless;
    }
    // Digit runs compare by value: "Cam 2" sorts before "Cam 10".
    ucol_setAttribute(collator.get(), UCOL_NUMERIC_COLLATION, UCOL_ON, &status);
    return [collator](std::string_view a, std::string_view b) {
        constexpr std::size_t most = std::numeric_limits<int32_t>::max();
        // ICU takes lengths as int32_t; a larger size would not survive the casts below.
        if (a.size() > most || b.size() > most) {
            return text::compareCaseless(a, b);
        }
        UErrorCode status = U_ZERO_ERROR;
        const UCollationResult result =
            ucol_strcollUTF8(collator.get(), a.data(), static_cast<int32_t>(a.size()), b.data(),
                             static_cast<int32_t>(b.size()), &status);
        if (U_FAILURE(status)) {
            return text::compareCaseless(a, b);
        }
        return result == UCOL_LESS ? -1 : result == UCOL_GREATER ? 1 : 0;
    };
}

} // namespace framewell
