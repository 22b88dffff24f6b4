/*
 * Shortens an elapsed time by splitting it at the dash, then at the colons, and letting the number
 * of pieces choose the form. Seconds are dropped without being parsed, and text that fits no form
 * is returned as it came.
 */
#include "EtimeFormat.h"

#include "text/Numbers.h"

#include <charconv>
#include <vector>

namespace framewell {

namespace {

// The pieces are views into `text` and must not outlive it.
std::vector<std::string_view> splitDroppingEmpty(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        if (end > start) {
            pieces.push_back(text.substr(start, end - start));
        }
        // At the last piece this steps past the size, which ends the loop.
        start = end + 1;
    }
    return pieces;
}

// An int64 takes at most 20 characters with its sign, so the buffer always suffices.
std::string decimal(std::int64_t value) {
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

} // namespace

std::string formatEtime(std::string_view etime) {
    auto dayParts = splitDroppingEmpty(etime, '-');
    if (dayParts.size() == 2) {
        if (auto days = parseInt64(dayParts[0])) {
            auto clock = splitDroppingEmpty(dayParts[1], ':');
            if (!clock.empty()) {
                // "3-04:05:06" gives "3d 4h"; with zero hours, "3-00:05:06" gives "3d".
                if (auto hours = parseInt64(clock[0]); hours && *hours > 0) {
                    return decimal(*days) + "d " + decimal(*hours) + "h";
                }
            }
            return decimal(*days) + "d";
        }
    }
    auto parts = splitDroppingEmpty(etime, ':');
    if (parts.size() == 2) {
        auto minutes = parseInt64(parts[0]);
        if (!minutes) {
            return std::string(etime);
        }
        // "00:42" gives "<1m", "07:30" gives "7m".
        return *minutes < 1 ? "<1m" : decimal(*minutes) + "m";
    }
    if (parts.size() == 3) {
        auto hours = parseInt64(parts[0]);
        auto minutes = parseInt64(parts[1]);
        if (!hours || !minutes) {
            return std::string(etime);
        }
        if (*hours < 1) {
            return decimal(*minutes) + "m";
        }
        return decimal(*hours) + "h " + decimal(*minutes) + "m";
    }
    return std::string(etime);
}

} // namespace framewell
