#pragma once

#include <filesystem>
#include <string_view>

namespace framewell {

// The places of Framewell's files on the Mac.
class MacFolders {
public:
    // ~/Library/Application Support/Framewell/`name` (the user's catalog entries), or empty when no home
    // folder is known. The user domain's Application Support folder of a program that is not sandboxed.
    static std::filesystem::path applicationSupportFile(std::string_view name);
};

} // namespace framewell
