#include "TrayBundle.h"

#include <system_error>

namespace framewell {

namespace {

bool holdsTheApp(const std::filesystem::path& bundle) {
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
    if (folder.filename() == "Helpers" && contents.filename() == "Contents" && around.extension() == ".app" &&
        holdsTheApp(around)) {
        return around;
    }
    if (holdsTheApp(folder / bundleName)) {
        return folder / bundleName;
    }
    return std::nullopt;
}

} // namespace framewell
