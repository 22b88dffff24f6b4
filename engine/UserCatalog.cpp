#include "UserCatalog.h"

#include "text/JsonProblem.h"
#include "text/UnicodeText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <nlohmann/json.hpp>

namespace framewell {

namespace {

using Json = nlohmann::json;

struct TooDeep {};

// Why one entry cannot be used, in a few words; thrown by the field readers below and caught per entry.
struct Unusable {
    std::string reason;
};

[[noreturn]] void unusable(std::string reason) {
    throw Unusable{std::move(reason)};
}

std::string inQuotes(std::string_view key) {
    return "\"" + std::string(key) + "\"";
}

std::string bytes(std::size_t count) {
    return std::to_string(count) + " bytes";
}

constexpr const char* nothingUsed = "; none of its entries are used";

const Json& field(const Json& entry, const char* key) {
    auto it = entry.find(key);
    if (it == entry.end()) {
        unusable(inQuotes(key) + " is missing");
    }
    return *it;
}

std::string text(const Json& entry, const char* key, std::size_t limit) {
    const Json& value = field(entry, key);
    if (!value.is_string()) {
        unusable(inQuotes(key) + " must be a text");
    }
    const auto& text = value.get_ref<const std::string&>();
    if (text.size() > limit) {
        unusable(inQuotes(key) + " is longer than " + bytes(limit));
    }
    return text;
}

// Kept as written but for what would break the line it is shown in (text::outsideName), which may make it
// up to three times the size it was written in.
std::string displayName(const Json& entry) {
    std::optional<std::string> name = text::outsideName(text(entry, "displayName", UserCatalog::maxNameSize));
    if (!name) {
        unusable("\"displayName\" is blank");
    }
    return std::move(*name);
}

std::vector<std::string> fragments(const Json& entry) {
    const Json& list = field(entry, "matchSubstrings");
    if (!list.is_array()) {
        unusable("\"matchSubstrings\" must be a list of texts");
    }
    if (list.empty()) {
        unusable("\"matchSubstrings\" is empty, so the entry would match nothing");
    }
    if (list.size() > UserCatalog::maxFragments) {
        unusable("\"matchSubstrings\" holds more than the " + std::to_string(UserCatalog::maxFragments) +
                 " fragments a file may hold");
    }
    std::vector<std::string> lower;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string which = "fragment " + std::to_string(i + 1) + " of \"matchSubstrings\"";
        if (!list[i].is_string()) {
            unusable(which + " is not a text");
        }
        const auto& fragment = list[i].get_ref<const std::string&>();
        if (fragment.empty()) {
            unusable(which + " is empty, so it would match every process");
        }
        if (text::isBlank(fragment)) {
            unusable(which + " is blank (nothing but spaces or invisible characters)");
        }
        if (fragment.find('\0') != std::string::npos) {
            unusable(which + " holds a NUL character, which no command does");
        }
        if (fragment.size() > UserCatalog::maxFragmentSize) {
            unusable(which + " is longer than " + bytes(UserCatalog::maxFragmentSize));
        }
        lower.push_back(text::lowercased(fragment));
    }
    return lower;
}

double threshold(const Json& entry) {
    const Json& value = field(entry, "activeCpuThreshold");
    // JSON has no infinity or NaN, and a number too large for a double fails the whole parse; the test
    // for a finite value guards the contract, not a text that can be written.
    if (!value.is_number() || !std::isfinite(value.get<double>()) || value.get<double>() < 0) {
        unusable("\"activeCpuThreshold\" must be a number of 0 or more (%CPU)");
    }
    return value.get<double>();
}

bool alwaysLikely(const Json& entry) {
    auto it = entry.find("alwaysLikelyWhenReplaydActive");
    if (it == entry.end() || it->is_null()) {
        return false;
    }
    if (!it->is_boolean()) {
        unusable("\"alwaysLikelyWhenReplaydActive\" must be true or false");
    }
    return it->get<bool>();
}

constexpr std::array<std::string_view, 6> knownKeys{"displayName",        "matchSubstrings",
                                                    "activeCpuThreshold", "alwaysLikelyWhenReplaydActive",
                                                    "plainExplanation",   "fixHint"};

KnownWatcher watcher(const Json& entry) {
    if (!entry.is_object()) {
        unusable("not an object");
    }
    std::string name = displayName(entry);
    KnownWatcher watcher{
        .matchSubstrings = fragments(entry),
        .displayName = std::move(name),
        .activeCpuThreshold = threshold(entry),
        .activeWhenCaptureDaemonBusy = alwaysLikely(entry),
        .explanation = text::printable(text(entry, "plainExplanation", UserCatalog::maxTextSize)),
        .fixHint = text::printable(text(entry, "fixHint", UserCatalog::maxTextSize)),
    };
    // A misspelt optional key would otherwise pass unseen, its value silently the default.
    for (const auto& [key, value] : entry.items()) {
        if (std::find(knownKeys.begin(), knownKeys.end(), key) == knownKeys.end()) {
            unusable("unknown key " + inQuotes(text::printable(key))); // as the entry's texts: one line
        }
    }
    return watcher;
}

// "entry 3", with the entry's name when it has a usable one.
std::string label(std::size_t index, const Json& entry) {
    std::string label = "entry " + std::to_string(index + 1);
    if (auto it = entry.find("displayName"); entry.is_object() && it != entry.end() && it->is_string()) {
        const auto& written = it->get_ref<const std::string&>();
        if (auto name = text::outsideName(written); name && written.size() <= UserCatalog::maxNameSize) {
            label += " (\"" + *name + "\")"; // as the entry would show it: the line stays one
        }
    }
    return label;
}

} // namespace

UserCatalog UserCatalog::parse(std::string_view json) {
    UserCatalog catalog;
    if (json.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        return catalog;
    }
    // The parser keeps its own stack, so depth costs it nothing; the callback stops it at the first
    // container past the bound. The top-level list is at depth 0, its elements at 1: each element past
    // the bound is dropped as soon as it is complete, so a long list is never held whole.
    std::size_t elements = 0;
    auto bounded = [&elements](int depth, Json::parse_event_t event, Json&) {
        using Event = Json::parse_event_t;
        if ((event == Event::object_start || event == Event::array_start) && depth > maxDepth) {
            throw TooDeep{};
        }
        if (depth == 1 &&
            (event == Event::object_end || event == Event::array_end || event == Event::value)) {
            return ++elements <= maxEntries;
        }
        return true;
    };
    Json document;
    try {
        document = Json::parse(json, bounded);
    } catch (const TooDeep&) {
        catalog.problems.push_back("nested deeper than " + std::to_string(maxDepth) + " levels" +
                                   nothingUsed);
        return catalog;
    } catch (const Json::exception& failure) {
        catalog.problems.push_back(text::jsonProblem(failure.what()) + nothingUsed);
        return catalog;
    }
    if (!document.is_array()) {
        catalog.problems.push_back(std::string("not a list of entries ([{\"displayName\": ...}, ...])") +
                                   nothingUsed);
        return catalog;
    }
    std::size_t fragmentsInAll = 0;
    for (std::size_t i = 0; i < document.size(); ++i) {
        KnownWatcher entry;
        try {
            entry = watcher(document[i]);
        } catch (const Unusable& problem) {
            catalog.problems.push_back(label(i, document[i]) + ": " + problem.reason +
                                       "; this entry is not used");
            continue;
        }
        fragmentsInAll += entry.matchSubstrings.size();
        if (fragmentsInAll > maxFragments) {
            catalog.problems.push_back(label(i, document[i]) +
                                       " and any after it are not used: a file's entries " + "may hold " +
                                       std::to_string(maxFragments) + " fragments in all");
            return catalog;
        }
        catalog.entries.push_back(std::move(entry));
    }
    if (elements > maxEntries) {
        catalog.problems.push_back(std::to_string(elements) + " entries, more than the " +
                                   std::to_string(maxEntries) + " a file may hold; those after entry " +
                                   std::to_string(maxEntries) + " are not used");
    }
    return catalog;
}

} // namespace framewell
