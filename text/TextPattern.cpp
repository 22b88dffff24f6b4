/*
 * Fills placeholders in one left-to-right pass, copying the text between them; surplus values are
 * ignored.
 */
#include "TextPattern.h"

namespace framewell::text {

std::string filled(std::string_view pattern, std::initializer_list<std::string_view> values) {
    std::string out;
    out.reserve(pattern.size() + 32);
    auto next = values.begin();
    std::size_t from = 0;
    for (std::size_t at = pattern.find("{}"); at != std::string_view::npos; at = pattern.find("{}", from)) {
        out += pattern.substr(from, at - from);
        // Pattern "a{}b{}" with the single value "x" gives "axb".
        if (next != values.end()) {
            out += *next++;
        }
        from = at + 2;
    }
    out += pattern.substr(from);
    return out;
}

} // namespace framewell::text
