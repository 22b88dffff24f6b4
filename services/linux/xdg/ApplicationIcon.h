#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace framewell {

// The icon of an application's desktop entry, by the entry's desktop-file id (as the desktop-entry index
// gives it: "org.example.App.desktop", "kde4-konsole.desktop" for kde4/konsole.desktop).
class ApplicationIcon {
public:
    // The entry's Icon (an icon name, or an absolute path) from the first applications folder of
    // `dataDirs` (most important first) that holds a file of that id, read as the index reads it. Empty
    // when none does, the first one found is Hidden or names no icon, or the id is not one a file could have
    // in an applications folder: it may come from a machine folder that someone else wrote, and never
    // leads out of those folders.
    static std::string of(const std::string& desktopId, const std::vector<std::filesystem::path>& dataDirs);
};

} // namespace framewell
