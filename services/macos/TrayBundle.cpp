/*
 * Finds the app bundle that belongs to a command-line executable, and prepares the arguments for
 * starting it from another working folder.
 */
#include "TrayBundle.h"

#include <system_error>

namespace framewell {

namespace {

bool holdsTheApp(const std::filesystem::path& bundle) {
    // With an error code, a path that is missing or cannot be examined gives false instead of an
    // exception.
    std::error_code error;
    return std::filesystem::is_regular_file(bundle / "Contents" / "MacOS" / TrayBundle::executableName,
                                            error);
}

} // namespace

std::optional<std::filesystem::path> TrayBundle::of(const std::filesystem::path& executable) {
    const std::filesystem::path folder = executable.parent_path();
    // Any name ending in .app: a copy renamed in Finder ("Framewell 2.app") still holds its helper.
    const std::filesystem::path contents = folder.parent_path();
    const std::filesystem::path around = contents.parent_path();
    // For /Apps/F.app/Contents/Helpers/framewell, around is /Apps/F.app.
    if (folder.filename() == "Helpers" && contents.filename() == "Contents" && around.extension() == ".app" &&
        holdsTheApp(around)) {
        return around;
    }
    if (holdsTheApp(folder / bundleName)) {
        return folder / bundleName;
    }
    return std::nullopt;
}

std::vector<std::string> TrayBundle::arguments(const std::vector<std::string>& given,
                                               const std::filesystem::path& workingFolder) {
    std::vector<std::string> arguments = given;
    // Stopping one short leaves a last --simulate without a value untouched.
    for (std::size_t i = 0; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == "--simulate") {
            // The increment steps onto the value, so it is never taken for an option itself. From
            // /work/a, ../m becomes /work/m, by text alone and without resolving symbolic links.
            const std::filesystem::path folder(arguments[++i]);
            if (folder.is_relative()) {
                arguments[i] = (workingFolder / folder).lexically_normal().string();
            }
        }
    }
    return arguments;
}

} // namespace framewell
