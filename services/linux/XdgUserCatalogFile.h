#pragma once

#include "FileStamp.h"
#include "services/UserCatalogFile.h"

#include <filesystem>
#include <optional>

namespace framewell {

// The user's catalog entries on this computer: $XDG_CONFIG_HOME/framewell/watchers.json, beside the
// settings file. Read through BoundedFile (links followed, regular files only, at most maxSize bytes); a
// change is one stat of the path against the file last read (FileStamp).
class XdgUserCatalogFile final : public UserCatalogFile {
public:
    // An empty path means there is no such file anywhere: it reads as absent and never changes.
    explicit XdgUserCatalogFile(std::filesystem::path file);

    // $XDG_CONFIG_HOME/framewell/watchers.json, or empty when no home folder is known.
    static std::filesystem::path defaultFile();

    std::string name() const override;
    bool changedSinceRead() const override;
    Contents read() override;

private:
    std::filesystem::path file_;
    std::optional<FileStamp> readStamp_; // of what read() last saw
};

} // namespace framewell
