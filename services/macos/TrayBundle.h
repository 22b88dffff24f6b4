#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace framewell {

// Where the tray app's bundle is for the command line `framewell` that runs from `executable`. In the
// release the command line is Framewell.app/Contents/Helpers/framewell: a helper tool's place in an app
// bundle, away from the app's own Contents/MacOS/Framewell, whose name differs from it only in letter case
// (the two could not share a folder on a case-insensitive volume). In a build folder the bundle is the
// program's sibling Framewell.app. Either counts only when its Contents/MacOS/Framewell is a file.
class TrayBundle {
public:
    static constexpr const char* bundleName = "Framewell.app";
    static constexpr const char* executableName = "Framewell";

    static std::optional<std::filesystem::path> of(const std::filesystem::path& executable);

    // The command line's arguments as the app gets them through LaunchServices, which starts it in "/":
    // the machine folder of --simulate taken from `workingFolder` when it is relative.
    static std::vector<std::string> arguments(const std::vector<std::string>& given,
                                              const std::filesystem::path& workingFolder);
};

} // namespace framewell
