// The display word test and the lower-casing under it, on arbitrary text. On well-formed UTF-8 the
// Unicode lower-casing finds a word exactly when an ASCII one would (no character outside ASCII lower-cases
// into the letters of the four words), and lower-cased text stays well-formed and lower-cases to itself.
#include "engine/DisplayChecks.h"
#include "text/UnicodeText.h"
#include "Require.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace {

using namespace framewell;
using fuzz::require;

bool asciiMentions(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    for (std::string_view word : {"virtual", "dummy", "sidecar", "airplay"}) {
        if (lower.find(word) != std::string::npos) {
            return true;
        }
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view report(reinterpret_cast<const char*>(data), size);
    const bool mentions = mentionsVirtualDisplay(report);
    const std::string lower = text::lowercased(report);
    if (text::isValidUtf8(report)) {
        require(mentions == asciiMentions(report), "the word test agrees with an ASCII search");
        require(text::isValidUtf8(lower), "lower-casing keeps UTF-8 well-formed");
        require(text::lowercased(lower) == lower, "lower-cased text lower-cases to itself");
    }
    return 0;
}
