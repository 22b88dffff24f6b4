#pragma once

#include "services/linux/xdg/DesktopEntryIndex.h"
#include "tests/support/TemporaryFolder.h"

#include <filesystem>
#include <string>

namespace framewell::testing {

// A data home and two data dirs in a temporary folder, each with an applications directory, for desktop
// entries that a test writes. Removed with the object.
class TempDesktopEntries {
public:
    TempDesktopEntries();

    enum class Dir { home, first, second };
    // Writes `text` as applications/`relativePath` below `dir`, through a rename as package managers do.
    void write(Dir dir, const std::string& relativePath, const std::string& text) const;
    void remove(Dir dir, const std::string& relativePath) const;

    std::filesystem::path dataDir(Dir dir) const;
    DesktopEntryIndex::Locations locations(const std::string& locale) const;
    // XDG_DATA_HOME=... and XDG_DATA_DIRS=... for a child process.
    std::vector<std::string> environment() const;

private:
    TemporaryFolder root_{"xdg"};
};

} // namespace framewell::testing
