#include "SettingsDocument.h"

#include "text/JsonProblem.h"

namespace framewell {

namespace {

struct TooDeep {};

} // namespace

SettingsDocument::SettingsDocument() : object_(Json::object()) {
}

SettingsDocument::SettingsDocument(Json object) : object_(std::move(object)) {
}

std::variant<SettingsDocument, std::string> SettingsDocument::parse(std::string_view bytes) {
    if (bytes.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        return SettingsDocument();
    }
    // The parser keeps its own stack, so depth costs it nothing; the callback stops it at the first
    // container past the bound, before the rest is even read. The top-level object is at depth 0.
    auto bounded = [](int depth, Json::parse_event_t event, Json&) {
        if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) &&
            depth > maxDepth) {
            throw TooDeep{};
        }
        return true;
    };
    try {
        Json parsed = Json::parse(bytes, bounded);
        if (!parsed.is_object()) {
            return std::string("not a JSON object");
        }
        return SettingsDocument(std::move(parsed));
    } catch (const TooDeep&) {
        return "nested deeper than " + std::to_string(maxDepth) + " levels";
    } catch (const Json::exception& failure) {
        return text::jsonProblem(failure.what());
    }
}

bool SettingsDocument::contains(const std::string& key) const {
    return object_.contains(key);
}

std::optional<bool> SettingsDocument::boolValue(const std::string& key) const {
    auto it = object_.find(key);
    if (it == object_.end() || !it->is_boolean()) {
        return std::nullopt;
    }
    return it->get<bool>();
}

std::optional<std::vector<std::string>> SettingsDocument::stringArrayValue(const std::string& key) const {
    auto it = object_.find(key);
    if (it == object_.end() || !it->is_array()) {
        return std::nullopt;
    }
    std::vector<std::string> texts;
    texts.reserve(it->size());
    for (const Json& element : *it) {
        if (!element.is_string()) {
            return std::nullopt; // one element of another type spoils the whole array, as on a Mac
        }
        texts.push_back(element.get<std::string>());
    }
    return texts;
}

void SettingsDocument::set(const std::string& key, bool value) {
    object_[key] = value;
}

void SettingsDocument::set(const std::string& key, const std::vector<std::string>& value) {
    object_[key] = value;
}

std::string SettingsDocument::text() const {
    return object_.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

} // namespace framewell
