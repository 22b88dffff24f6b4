// formatEtime on arbitrary text: it never throws, and what it gives back is either the text unchanged or
// one of the short uptime forms, which it then leaves alone.
#include "engine/EtimeFormat.h"
#include "Require.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace {

using framewell::fuzz::require;

// Consumes an optional minus and at least one digit; false when there is no digit.
bool number(std::string_view& text, bool signAllowed) {
    if (signAllowed && text.starts_with('-')) {
        text.remove_prefix(1);
    }
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
        ++digits;
    }
    // Plain decimal: no leading zero unless the number is zero.
    if (digits == 0 || (digits > 1 && text[0] == '0')) {
        return false;
    }
    text.remove_prefix(digits);
    return true;
}

bool consume(std::string_view& text, std::string_view literal) {
    if (!text.starts_with(literal)) {
        return false;
    }
    text.remove_prefix(literal.size());
    return true;
}

// "<1m", "7m", "-7m" (negative minutes with no hours pass through as the tool's numbers say), "2h 5m",
// "3d" or "3d 4h".
bool isShortUptime(std::string_view text) {
    if (text == "<1m") {
        return true;
    }
    std::string_view rest = text;
    if (number(rest, true) && consume(rest, "m") && rest.empty()) {
        return true;
    }
    rest = text;
    if (number(rest, false) && consume(rest, "h ") && number(rest, true) && consume(rest, "m") &&
        rest.empty()) {
        return true;
    }
    rest = text;
    if (number(rest, false) && consume(rest, "d")) {
        return rest.empty() ||
               (consume(rest, " ") && number(rest, false) && consume(rest, "h") && rest.empty());
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string result = framewell::formatEtime(input);
    require(result == input || isShortUptime(result), "the result is the input or a short uptime");
    require(framewell::formatEtime(result) == result, "a short uptime formats to itself");
    return 0;
}
