#pragma once

#include "services/DesktopActivation.h"

#include <optional>
#include <string>
#include <string_view>

namespace framewell {

// The one request a later launch sends the running instance, one line of at most `maxBytes`:
//
//   "show-results" [" time=" 1-4294967295] [" startup-id=" ID] [" activation-token=" TOKEN] "\n"
//
// each field at most once and in this order; ID and TOKEN are 1-255 printable ASCII characters, no space. The
// answer to a request taken is "ok\n"; anything else gets no answer and the connection closed.
class ReopenRequest {
public:
    static constexpr std::size_t maxBytes = 600;
    static constexpr std::size_t maxStartupIdBytes = 255;
    static constexpr std::string_view reply = "ok\n";

    // The line for `context`. A startup id or token that cannot travel in it (too long, a space or a byte
    // outside printable ASCII) is left out; the rest still goes.
    static std::string encode(const LaunchContext& context);
    // The context of one received line (without its "\n"), or nothing when it is not the request.
    static std::optional<LaunchContext> decode(std::string_view line);

    static bool isStartupIdSendable(std::string_view id);
};

} // namespace framewell
