#pragma once

#include "FileManagerBus.h"
#include "model/FileUrl.h"

#include <string>

namespace framewell {

// Shows a file in the user's file manager: selected in its folder through the session bus's FileManager1
// service where a file manager offers it, else its containing folder opened with xdg-open (found on
// `searchPath`, started detached, the folder handed over as one argument).
class FileManagerReveal {
public:
    FileManagerReveal(std::string busAddress, std::string searchPath);
    // The session bus and $PATH of this process.
    static FileManagerReveal fromEnvironment();

    bool reveal(const FileUrl& item) const;

    // "/a/b/c" and "/a/b/c/" give "/a/b"; "/a" and "/" give "/".
    static std::string containingFolder(const std::string& path);

private:
    FileManagerBus bus_;
    std::string searchPath_;
};

} // namespace framewell
