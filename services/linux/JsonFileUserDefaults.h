#pragma once

#include "services/UserDefaults.h"

#include <filesystem>
#include <functional>
#include <string>

namespace framewell {

// Settings kept as one JSON object in a file ($XDG_CONFIG_HOME/framewell/settings.json).
//
// Every read looks at the file as it is now, so an edit made while the program runs is seen by the next
// read, and every write reads the file again and changes only its own key: other keys, unknown ones too,
// keep their values and their order. Writes are atomic. A file that is not a JSON object reads as empty;
// before the first write it is renamed to "settings.json.corrupt-<UTC time>" and never overwritten. A file
// that exists but cannot be read is never replaced: writes are then dropped. Problems are reported once
// each, as one line naming the file, through `warn`.
class JsonFileUserDefaults final : public UserDefaults {
public:
    using Warning = std::function<void(const std::string& line)>;

    // An empty path means there is nowhere to keep settings: everything reads as absent and writes are
    // dropped.
    explicit JsonFileUserDefaults(std::filesystem::path file, Warning warn = {});

    // $XDG_CONFIG_HOME/framewell/settings.json, or empty when no home folder is known.
    static std::filesystem::path defaultFile();

    bool hasValue(const std::string& key) const override;
    std::optional<bool> boolValue(const std::string& key) const override;
    std::optional<std::vector<std::string>> stringArrayValue(const std::string& key) const override;
    void setBool(const std::string& key, bool value) override;
    void setStringArray(const std::string& key, const std::vector<std::string>& value) override;

    const std::filesystem::path& file() const { return file_; }

private:
    struct Document;
    Document load() const;
    Document read() const; // load() and report a file that reads as empty

    template <typename Value> void store(const std::string& key, Value value);
    void warnOnce(const std::string& line) const;

    std::filesystem::path file_;
    Warning warn_;
    mutable std::string lastWarning_;
};

} // namespace framewell
