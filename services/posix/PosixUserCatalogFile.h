#pragma once

#include "FileStamp.h"
#include "services/UserCatalogFile.h"

#include <filesystem>
#include <optional>

namespace framewell {

// The user's catalog entries on this computer, in a file beside the settings (the platform's wiring knows
// where). Read through BoundedFile (links followed, regular files only, at most maxSize bytes); a
// change is one stat of the path against the file last read (FileStamp).
class PosixUserCatalogFile final : public UserCatalogFile {
public:
    // An empty path means there is no such file anywhere: it reads as absent and never changes.
    explicit PosixUserCatalogFile(std::filesystem::path file);

    std::string name() const override;
    bool changedSinceRead() const override;
    Contents read() override;

private:
    std::filesystem::path file_;
    std::optional<FileStamp> readStamp_; // of what read() last saw
};

} // namespace framewell
