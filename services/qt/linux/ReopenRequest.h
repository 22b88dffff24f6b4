#pragma once

#include "services/DesktopActivation.h"

#include <optional>
#include <string>
#include <string_view>

namespace framewell {

// The one request a later launch sends the running instance, one line of at most `maxBytes`:
//
//   "show-results" [" time=" 1-4294967295] [" startup-id=" 1-255 printable ASCII characters, no space] "\n"
//
// each field at most once, time first. The answer to a request taken is "ok\n"; anything else gets no
// answer and the connection closed.
class ReopenRequest {
public:
    static constexpr std::size_t maxBytes = 320;
    static constexpr std::size_t maxStartupIdBytes = 255;
    static constexpr std::string_view reply = "ok\n";

    // The line for `context`. A startup id that cannot travel in it (too long, a space or a byte outside
    // printable ASCII) is left out; the time still goes.
    static std::string encode(const LaunchContext& context);
    // The context of one received line (without its "\n"), or nothing when it is not the request.
    static std::optional<LaunchContext> decode(std::string_view line);

    static bool isStartupIdSendable(std::string_view id);
};

} // namespace framewell
