#pragma once

#include <optional>
#include <string>
#include <vector>

namespace framewell {

// Typed per-key settings that survive restarts. Main thread.
class UserDefaults {
public:
    virtual ~UserDefaults() = default;

    // Whether any value at all is stored under `key`, whatever its type.
    virtual bool hasValue(const std::string& key) const = 0;
    // The stored value when it has that type; nothing when the key is absent or holds another type
    // (which stays stored until the key is next set).
    virtual std::optional<bool> boolValue(const std::string& key) const = 0;
    virtual std::optional<std::vector<std::string>> stringArrayValue(const std::string& key) const = 0;

    // Writes one key and keeps every other key as it was. A write that cannot be stored is dropped.
    virtual void setBool(const std::string& key, bool value) = 0;
    virtual void setStringArray(const std::string& key, const std::vector<std::string>& value) = 0;

    // Whether the stored values may have been changed from outside (the settings edited by hand) since
    // they were last read or written here; the next read gives the new values. Cheap enough to ask on
    // every poll.
    virtual bool changedElsewhere() const = 0;
};

} // namespace framewell
