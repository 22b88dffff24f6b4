/*
 * Turns a launch context into a one-line text request and back. Encoding leaves out what cannot be
 * sent. Decoding is strict: it strips the verb and then the optional fields from the front of a
 * view, and anything left over rejects the line.
 */
#include "ReopenRequest.h"

#include <algorithm>
#include <charconv>

namespace framewell {

namespace {

constexpr std::string_view verb = "show-results";
constexpr std::string_view timeField = " time=";
constexpr std::string_view startupIdField = " startup-id=";

bool consume(std::string_view& text, std::string_view prefix) {
    if (!text.starts_with(prefix)) {
        return false;
    }
    text.remove_prefix(prefix.size());
    return true;
}

} // namespace

bool ReopenRequest::isStartupIdSendable(std::string_view id) {
    // Bytes from 0x80 up fail whether char is signed (negative, so not above the space) or
    // unsigned (not below 0x7F).
    return !id.empty() && id.size() <= maxStartupIdBytes &&
           std::all_of(id.begin(), id.end(), [](char c) { return c > ' ' && c < 0x7F; });
}

std::string ReopenRequest::encode(const LaunchContext& context) {
    std::string line(verb);
    if (context.timestamp != 0) {
        line += timeField;
        line += std::to_string(context.timestamp);
    }
    if (isStartupIdSendable(context.startupId)) {
        line += startupIdField;
        line += context.startupId;
    }
    return line + "\n";
}

std::optional<LaunchContext> ReopenRequest::decode(std::string_view line) {
    if (line.size() >= maxBytes || !consume(line, verb)) {
        return std::nullopt;
    }
    LaunchContext context;
    if (consume(line, timeField)) {
        std::string_view digits = line.substr(0, line.find(' '));
        // Empty digits make from_chars report an error, which is tested first, so front() is not
        // reached on an empty view.
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), context.timestamp);
        // Digits only: from_chars alone would take a leading sign or zeros of any length as well.
        if (error != std::errc() || end != digits.data() + digits.size() || context.timestamp == 0 ||
            digits.front() == '0') {
            return std::nullopt;
        }
        line.remove_prefix(digits.size());
    }
    if (consume(line, startupIdField)) {
        // The id takes the whole rest of the line, so a field after it brings in a space and fails
        // here.
        if (!isStartupIdSendable(line)) {
            return std::nullopt;
        }
        context.startupId = std::string(line);
        line = {};
    }
    if (!line.empty()) {
        return std::nullopt;
    }
    return context;
}

} // namespace framewell
