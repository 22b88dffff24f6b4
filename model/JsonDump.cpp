#include "JsonDump.h"

namespace framewell {

namespace {

// The dump escapes C0 controls but writes DEL and U+0080..U+009F as they are, and some terminals act on
// C1 controls even in UTF-8. Those bytes only occur inside strings (the structure is ASCII), and the dump
// is valid UTF-8, so 0xC2 0x80..0x9F is always one such character.
std::string escapeDelAndC1(const std::string& dumped) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(dumped.size());
    for (std::size_t i = 0; i < dumped.size(); ++i) {
        const auto byte = static_cast<unsigned char>(dumped[i]);
        unsigned code = 0;
        if (byte == 0x7F) {
            code = 0x7F;
        } else if (byte == 0xC2 && i + 1 < dumped.size() &&
                   static_cast<unsigned char>(dumped[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(dumped[i + 1]) <= 0x9F) {
            code = static_cast<unsigned char>(dumped[++i]);
        } else {
            out += dumped[i];
            continue;
        }
        out += "\\u00";
        out += hex[code >> 4];
        out += hex[code & 0xF];
    }
    return out;
}

} // namespace

std::string dumpJson(const nlohmann::ordered_json& value, int indent) {
    return escapeDelAndC1(value.dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

} // namespace framewell
