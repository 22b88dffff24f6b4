// ICU's i18n library, loaded when the first date is formatted or the first names are collated. Linked the
// ordinary way it is mapped and relocated at every start of the program, about 1.5 ms: most of what
// `--report` costs beyond the ps run it reports on, for one date line that can just as well be prepared while
// ps runs. These definitions stand in for the functions IcuDateFormatter and IcuNameCollation call, with
// ICU's own declarations (and so under the versioned names its headers give them: udat_open is udat_open_72),
// so a wrong signature does not compile; the first call loads the library and each function looks itself up
// once. When the library cannot be loaded, the functions fail as ICU reports failure, and the report's date
// is empty.
#include <dlfcn.h>
#include <unicode/ucal.h>
#include <unicode/ucol.h>
#include <unicode/udat.h>

// The name ICU's headers renamed `function` to, as text.
#define FRAMEWELL_ICU_SYMBOL(function) FRAMEWELL_ICU_TEXT(function)
#define FRAMEWELL_ICU_TEXT(name) #name

namespace {

template <typename Function> Function* real(const char* name) {
    static void* const library = ::dlopen(FRAMEWELL_ICU_I18N_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    return library != nullptr ? reinterpret_cast<Function*>(::dlsym(library, name)) : nullptr;
}

bool unavailable(UErrorCode* status) {
    if (U_SUCCESS(*status)) {
        *status = U_MISSING_RESOURCE_ERROR;
    }
    return true;
}

} // namespace

extern "C" {

int32_t ucal_getHostTimeZone(UChar* result, int32_t capacity, UErrorCode* status) {
    static auto* const function =
        real<decltype(ucal_getHostTimeZone)>(FRAMEWELL_ICU_SYMBOL(ucal_getHostTimeZone));
    return function != nullptr ? function(result, capacity, status) : (unavailable(status), 0);
}

void ucal_setDefaultTimeZone(const UChar* zoneId, UErrorCode* status) {
    static auto* const function =
        real<decltype(ucal_setDefaultTimeZone)>(FRAMEWELL_ICU_SYMBOL(ucal_setDefaultTimeZone));
    if (function != nullptr) {
        function(zoneId, status);
    } else {
        unavailable(status);
    }
}

UDateFormat* udat_open(UDateFormatStyle timeStyle, UDateFormatStyle dateStyle, const char* locale,
                       const UChar* zone, int32_t zoneLength, const UChar* pattern, int32_t patternLength,
                       UErrorCode* status) {
    static auto* const function = real<decltype(udat_open)>(FRAMEWELL_ICU_SYMBOL(udat_open));
    return function != nullptr
               ? function(timeStyle, dateStyle, locale, zone, zoneLength, pattern, patternLength, status)
               : (unavailable(status), nullptr);
}

int32_t udat_format(const UDateFormat* format, UDate date, UChar* result, int32_t capacity,
                    UFieldPosition* position, UErrorCode* status) {
    static auto* const function = real<decltype(udat_format)>(FRAMEWELL_ICU_SYMBOL(udat_format));
    return function != nullptr ? function(format, date, result, capacity, position, status)
                               : (unavailable(status), 0);
}

void udat_close(UDateFormat* format) {
    static auto* const function = real<decltype(udat_close)>(FRAMEWELL_ICU_SYMBOL(udat_close));
    if (function != nullptr) {
        function(format);
    }
}

UCollator* ucol_open(const char* locale, UErrorCode* status) {
    static auto* const function = real<decltype(ucol_open)>(FRAMEWELL_ICU_SYMBOL(ucol_open));
    return function != nullptr ? function(locale, status) : (unavailable(status), nullptr);
}

void ucol_close(UCollator* collator) {
    static auto* const function = real<decltype(ucol_close)>(FRAMEWELL_ICU_SYMBOL(ucol_close));
    if (function != nullptr) {
        function(collator);
    }
}

void ucol_setAttribute(UCollator* collator, UColAttribute attribute, UColAttributeValue value,
                       UErrorCode* status) {
    static auto* const function = real<decltype(ucol_setAttribute)>(FRAMEWELL_ICU_SYMBOL(ucol_setAttribute));
    if (function != nullptr) {
        function(collator, attribute, value, status);
    } else {
        unavailable(status);
    }
}

UCollationResult ucol_strcollUTF8(const UCollator* collator, const char* source, int32_t sourceLength,
                                  const char* target, int32_t targetLength, UErrorCode* status) {
    static auto* const function = real<decltype(ucol_strcollUTF8)>(FRAMEWELL_ICU_SYMBOL(ucol_strcollUTF8));
    return function != nullptr ? function(collator, source, sourceLength, target, targetLength, status)
                               : (unavailable(status), UCOL_EQUAL);
}

} // extern "C"
