/*
 * Builds three data directories under one temporary root, each with an applications folder that a
 * test fills and empties. The path of each comes from dataDir, which the other methods share. As a
 * result, an index given locations() and a child process given environment() search the same
 * folders in the same order: home, first, second.
 */
#include "TempDesktopEntries.h"

#include <fstream>

namespace framewell::testing {

namespace fs = std::filesystem;

TempDesktopEntries::TempDesktopEntries() {
    for (Dir d : {Dir::home, Dir::first, Dir::second}) {
        fs::create_directories(dataDir(d) / "applications");
    }
}

fs::path TempDesktopEntries::dataDir(Dir dir) const {
    switch (dir) {
    case Dir::home:
        return root_ / "home";
    case Dir::first:
        return root_ / "first";
    case Dir::second:
        break;
    }
    return root_ / "second";
}

void TempDesktopEntries::write(Dir dir, const std::string& relativePath, const std::string& text) const {
    fs::path target = dataDir(dir) / "applications" / relativePath;
    fs::create_directories(target.parent_path());
    fs::path temporary = target.parent_path() / (".new-" + target.filename().string());
    // The unnamed stream is destroyed when this statement ends, so the text is flushed and the
    // file closed before the rename makes it visible under its final name.
    std::ofstream(temporary, std::ios::binary) << text;
    fs::rename(temporary, target);
}

void TempDesktopEntries::remove(Dir dir, const std::string& relativePath) const {
    fs::remove(dataDir(dir) / "applications" / relativePath);
}

DesktopEntryIndex::Locations TempDesktopEntries::locations(const std::string& locale) const {
    return {.applicationDirs = {dataDir(Dir::home) / "applications", dataDir(Dir::first) / "applications",
                                dataDir(Dir::second) / "applications"},
            .messagesLocale = locale};
}

std::vector<std::string> TempDesktopEntries::environment() const {
    return {"XDG_DATA_HOME=" + dataDir(Dir::home).string(),
            "XDG_DATA_DIRS=" + dataDir(Dir::first).string() + ":" + dataDir(Dir::second).string()};
}

} // namespace framewell::testing
