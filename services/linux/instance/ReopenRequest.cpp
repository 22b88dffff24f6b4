/*
 * Writes and parses the one-line request from the same field constants, so both directions agree
 * on spelling and order. encode() leaves out a zero timestamp and unsendable words, which decode()
 * would refuse. decode() eats the line from the front, and a bad field or any leftover voids the
 * whole line.
 */
#include "ReopenRequest.h"

#include <algorithm>
#include <charconv>

namespace framewell {

namespace {

constexpr std::string_view verb = "show-results";
// Each field name includes its leading space, so consume() checks separator and name in one step.
constexpr std::string_view timeField = " time=";
constexpr std::string_view startupIdField = " startup-id=";
constexpr std::string_view tokenField = " activation-token=";

// Leaves `text` untouched on a mismatch, so an absent optional field can be skipped and the next
// one tried.
bool consume(std::string_view& text, std::string_view prefix) {
    if (!text.starts_with(prefix)) {
        return false;
    }
    text.remove_prefix(prefix.size());
    return true;
}

} // namespace

bool ReopenRequest::isStartupIdSendable(std::string_view id) {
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
    if (isStartupIdSendable(context.activationToken)) {
        line += tokenField;
        line += context.activationToken;
    }
    return line + "\n";
}

std::optional<LaunchContext> ReopenRequest::decode(std::string_view line) {
    // The line comes without its "\n", so at most 599 bytes pass here and the newline makes 600.
    if (line.size() >= maxBytes || !consume(line, verb)) {
        return std::nullopt;
    }
    LaunchContext context;
    if (consume(line, timeField)) {
        // Without a further space this takes the rest of the line. An empty run makes from_chars
        // fail, so front() below is not reached.
        std::string_view digits = line.substr(0, line.find(' '));
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), context.timestamp);
        // Digits only: from_chars alone would take a leading sign or zeros of any length as well.
        if (error != std::errc() || end != digits.data() + digits.size() || context.timestamp == 0 ||
            digits.front() == '0') {
            return std::nullopt;
        }
        line.remove_prefix(digits.size());
    }
    // Neither an id nor a token holds a space: each ends at the next one.
    auto word = [&line](std::string_view field, std::string& into) {
        if (!consume(line, field)) {
            return true;
        }
        std::string_view value = line.substr(0, line.find(' '));
        if (!isStartupIdSendable(value)) {
            return false;
        }
        into = std::string(value);
        line.remove_prefix(value.size());
        return true;
    };
    if (!word(startupIdField, context.startupId) || !word(tokenField, context.activationToken)) {
        return std::nullopt;
    }
    // Catches repeated, unknown and misordered fields: after " activation-token=a startup-id=b"
    // the part " startup-id=b" is left over.
    if (!line.empty()) {
        return std::nullopt;
    }
    return context;
}

} // namespace framewell
