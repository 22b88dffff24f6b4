/*
 * Shows an item through the session bus and, only when that reports failure, opens the folder
 * around it with xdg-open. The result of the fallback tells whether the opener was found and
 * started.
 */
#include "FileManagerReveal.h"

#include "services/linux/kernel/DetachedLaunch.h"

#include <cstdlib>

namespace framewell {

FileManagerReveal::FileManagerReveal(std::string busAddress, std::string searchPath)
    : bus_(std::move(busAddress)), searchPath_(std::move(searchPath)) {
}

FileManagerReveal FileManagerReveal::fromEnvironment() {
    const char* path = std::getenv("PATH");
    // A std::string must not be built from a null pointer, so an unset PATH becomes an empty one.
    return FileManagerReveal(FileManagerBus::sessionAddress(), path ? path : "");
}

bool FileManagerReveal::reveal(const FileUrl& item) const {
    if (bus_.showItems({item.toString()})) {
        return true;
    }
    std::string opener = DetachedLaunch::findInPath("xdg-open", searchPath_);
    return !opener.empty() && DetachedLaunch::start(opener, {containingFolder(item.path())});
}

std::string FileManagerReveal::containingFolder(const std::string& path) {
    std::string trimmed = path;
    // Stops at one character so that "/" itself survives.
    while (trimmed.size() > 1 && trimmed.back() == '/') {
        trimmed.pop_back();
    }
    std::size_t slash = trimmed.rfind('/');
    // A slash at index 0, as in "/a", would leave an empty folder name, so the root is given
    // instead.
    if (slash == std::string::npos || slash == 0) {
        return "/";
    }
    return trimmed.substr(0, slash);
}

} // namespace framewell
