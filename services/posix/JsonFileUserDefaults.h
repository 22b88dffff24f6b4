#pragma once

#include "FileStamp.h"
#include "services/UserDefaults.h"
#include "SettingsDocument.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace framewell {

// Settings kept as one JSON object in a file (on Linux $XDG_CONFIG_HOME/framewell/settings.json).
//
// Reads serve the file as it is now: it is read again whenever stat(2) shows it changed, so an edit made
// while the program runs is seen by the next read. Every write reads the file afresh and changes only its
// own key: other keys, unknown ones too, keep their values and their order. Writes are atomic and follow
// the rules of AtomicFile and WriteTarget: a symbolic link stays a link and the file it names is written,
// an existing file keeps its permissions, and a read-only one is never written.
//
// A file that is not a JSON object, is nested too deep or is larger than `maxFileSize` reads as empty;
// before the next write it is renamed, next to itself, to "<name>.corrupt-<UTC time>" and never
// overwritten. A file that exists but cannot be read (no permission, not a regular file) is never replaced:
// writes are then dropped. Each problem is reported as one line naming the file, through `warn`, once for
// each version of the file that has it (as the user's catalog file is): again only after the file was
// changed or something else was put under its name.
class JsonFileUserDefaults final : public UserDefaults {
public:
    using Warning = std::function<void(const std::string& line)>;

    static constexpr std::size_t maxFileSize = std::size_t(4) << 20;

    // An empty path means there is nowhere to keep settings: everything reads as absent and writes are
    // dropped.
    explicit JsonFileUserDefaults(std::filesystem::path file, Warning warn = {});

    bool hasValue(const std::string& key) const override;
    std::optional<bool> boolValue(const std::string& key) const override;
    std::optional<std::vector<std::string>> stringArrayValue(const std::string& key) const override;
    void setBool(const std::string& key, bool value) override;
    void setStringArray(const std::string& key, const std::vector<std::string>& value) override;
    bool changedElsewhere() const override;

    const std::filesystem::path& file() const { return file_; }

private:
    struct Loaded {
        enum class State { absent, valid, unreadable, malformed };
        State state = State::absent;
        SettingsDocument document;
        std::string problem; // why the file is unreadable or malformed
        std::string version; // of the file that was unreadable or malformed (BoundedFile::Result::version)
        FileStamp stamp;     // of the file that was read
    };
    Loaded load() const;
    const Loaded& served() const;

    template <typename Value> void store(const std::string& key, const Value& value);
    void write(const Loaded& fresh, SettingsDocument document);
    void reportRead(const Loaded& loaded) const;
    void reportWrite(const std::string& line);

    std::filesystem::path file_;
    Warning warn_;
    mutable std::optional<Loaded> served_;   // what the reads answer from
    mutable std::string readProblem_;        // the line last reported, until the problem goes away
    mutable std::string readProblemVersion_; // of the file it was reported for
    std::string writeProblem_;
};

} // namespace framewell
