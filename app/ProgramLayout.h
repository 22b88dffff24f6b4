#pragma once

#include <filesystem>

namespace framewell {

// Where Framewell's two programs are in relation to each other. In a build they sit side by side
// (app/framewell, app/framewell-tray); installed, `framewell` is in <prefix>/bin and its tray app, which
// nobody starts by hand, in <prefix>/libexec/framewell. The installed places are CMake's
// (GNUInstallDirs), compiled in as paths relative to each other.
class ProgramLayout {
public:
    // The tray app that `launcher` (a path to `framewell`) starts: the one beside it, else the installed
    // one. Where neither exists, the one beside it, so that the error names the place a build has it.
    static std::filesystem::path trayProgram(const std::filesystem::path& launcher);

    // The `framewell` a user starts, for `program` (this process's executable, `framewell` or its tray
    // app): what a login item names, so that starting at login goes through the same door as a launch
    // from the menu. A tray app with no `framewell` beside it or in its installed place names itself: it
    // takes the same command line.
    static std::filesystem::path launcherOf(const std::filesystem::path& program);

    static constexpr const char* launcherName = "framewell";
    static constexpr const char* trayName = "framewell-tray";
};

} // namespace framewell
