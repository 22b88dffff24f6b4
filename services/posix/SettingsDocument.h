#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace framewell {

// The contents of a settings file: one JSON object whose keys keep the order they were written in, so
// that a write changes one key and leaves every other key, unknown ones too, as the user wrote it.
//
// Nesting is bounded when reading: a deeper document is refused like any malformed one, so that nothing
// done with a document afterwards (copying, destroying, writing it out, which recurse) can run out of
// stack, and its text when written stays within a small multiple of what was read.
class SettingsDocument {
public:
    // Arrays and objects inside the top-level object may nest this deep; real settings use one level.
    static constexpr int maxDepth = 32;

    // An empty document.
    SettingsDocument();

    // The document in `bytes`, or a few words on why they are not one ("invalid JSON (...)", "not a JSON
    // object", "nested deeper than 32 levels"), always on one line. Blank text is an empty document: a file
    // made with touch holds no settings, not damaged ones.
    static std::variant<SettingsDocument, std::string> parse(std::string_view bytes);

    bool contains(const std::string& key) const;
    // The value when it has that type; nothing when absent or of another type. An array with one element
    // that is not a text is of another type.
    std::optional<bool> boolValue(const std::string& key) const;
    std::optional<std::vector<std::string>> stringArrayValue(const std::string& key) const;

    // Replaces the value of `key`, or adds it at the end.
    void set(const std::string& key, bool value);
    void set(const std::string& key, const std::vector<std::string>& value);

    // The document as a file holds it: indented by two spaces, ending in a newline. Text that is not UTF-8
    // is written with replacement characters.
    std::string text() const;

private:
    using Json = nlohmann::ordered_json;
    explicit SettingsDocument(Json object);

    Json object_;
};

} // namespace framewell
