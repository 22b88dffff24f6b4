#include "Numbers.h"

#include <charconv>
#include <cmath>
#include <fast_float/fast_float.h>

namespace framewell {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

template <typename Int> std::optional<Int> parseInteger(std::string_view text) {
    // from_chars takes a minus but no plus; a plus is accepted only directly before a digit.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (text.empty() || !isDigit(text.front())) {
            return std::nullopt;
        }
    }
    Int value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<std::int32_t> parseInt32(std::string_view text) { return parseInteger<std::int32_t>(text); }
std::optional<std::int64_t> parseInt64(std::string_view text) { return parseInteger<std::int64_t>(text); }

std::optional<double> parseDecimal(std::string_view text) {
    std::string_view body = text;
    if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
        body.remove_prefix(1);
    }
    // Rules out "inf", "nan" and every other spelling that is not digits with an optional point.
    if (body.empty() || !(isDigit(body.front()) || body.front() == '.')) {
        return std::nullopt;
    }
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    // Not std::from_chars: the Mac's libc++ has no floating-point overload before macOS 26. fast_float reads
    // the same grammar, locale-free; it reports a value beyond a double as infinity rather than as an error,
    // and one too small to tell from zero as zero.
    double value = 0;
    auto [end, error] = fast_float::from_chars(text.data(), text.data() + text.size(), value,
                                               fast_float::chars_format::general);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

} // namespace framewell
