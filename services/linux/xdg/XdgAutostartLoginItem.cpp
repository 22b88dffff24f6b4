#include "XdgAutostartLoginItem.h"

#include "DesktopEntry.h"
#include "services/posix/AtomicFile.h"
#include "services/posix/BoundedFile.h"
#include "services/posix/UserFolders.h"
#include "XdgDirectories.h"

#include <sys/stat.h>
#include <vector>

namespace framewell {

namespace fs = std::filesystem;

namespace {

constexpr const char* envPath = "/usr/bin/env";
// Ours is a few hundred bytes; a larger file is not one we wrote.
constexpr std::size_t maxEntrySize = 64 * 1024;
constexpr std::string_view deletedSuffix = " (deleted)";

// GLib, which GNOME, Cinnamon and Xfce start autostart entries with, looks for the program named by Exec
// before undoing the "%%" escape, so it ignores an entry whose program path holds a percent sign. Such a
// path is therefore started through env, whose own path GLib finds; env cannot start a path with "=".
std::vector<std::string> commandFor(const fs::path& executable) {
    const std::string path = executable.string();
    if (path.find('%') != std::string::npos && path.find('=') == std::string::npos) {
        return {envPath, path};
    }
    return {path};
}

bool sameFile(const fs::path& a, const fs::path& b) {
    std::error_code error;
    bool same = fs::equivalent(a, b, error);
    return error ? a == b : same;
}

} // namespace

XdgAutostartLoginItem::XdgAutostartLoginItem(fs::path entryFile, std::optional<fs::path> executable)
    : entryFile_(std::move(entryFile)), executable_(std::move(executable)) {
}

fs::path XdgAutostartLoginItem::defaultEntryFile() {
    auto config = XdgDirectories::configHome();
    return config ? *config / "autostart" / "framewell.desktop" : fs::path();
}

std::optional<fs::path> XdgAutostartLoginItem::ownExecutable() {
    return executableOf("/proc/self/exe");
}

// Linux names a running program whose file was replaced (an upgrade renames the new build over it) or
// removed as "<path> (deleted)". What the user means to start at login is the program at <path>, when there
// is one again. A path that really ends in " (deleted)" is told apart by being the running file itself.
std::optional<fs::path> XdgAutostartLoginItem::executableOf(const fs::path& procExe) {
    std::error_code error;
    fs::path named = fs::read_symlink(procExe, error);
    if (error || named.empty()) {
        return std::nullopt;
    }
    struct stat running {};
    struct stat there {};
    if (::stat(procExe.c_str(), &running) == 0 && ::stat(named.c_str(), &there) == 0 &&
        running.st_dev == there.st_dev && running.st_ino == there.st_ino) {
        return named;
    }
    const std::string text = named.string();
    if (!text.ends_with(deletedSuffix)) {
        return named; // another mount namespace, say: the best name there is
    }
    fs::path replaced = text.substr(0, text.size() - deletedSuffix.size());
    if (::stat(replaced.c_str(), &there) == 0 && S_ISREG(there.st_mode)) {
        return replaced;
    }
    return std::nullopt; // uninstalled: there is nothing to start at login
}

std::string XdgAutostartLoginItem::iconFor(const fs::path& executable) {
    const fs::path share = executable.parent_path().parent_path() / "share";
    const fs::path file =
        share / "icons" / "hicolor" / "scalable" / "apps" / (std::string(applicationId) + ".svg");
    struct stat there {};
    if (!executable.is_absolute() || ::stat(file.c_str(), &there) != 0 || !S_ISREG(there.st_mode)) {
        return applicationId;
    }
    for (const fs::path& dir : XdgDirectories::dataDirs()) {
        if (sameFile(dir, share)) {
            return applicationId;
        }
    }
    return file.lexically_normal().string();
}

std::string XdgAutostartLoginItem::entryText() const {
    std::string text = "[Desktop Entry]\n"
                       "Type=Application\n"
                       "Version=1.5\n"
                       "Name=Framewell\n"
                       "Comment=Shows in the tray why protected video may play as a black picture\n";
    text += "Exec=" + DesktopEntry::execValue(commandFor(executable_.value_or(fs::path()))) + "\n";
    text += "Icon=" + DesktopEntry::escapeString(iconFor(executable_.value_or(fs::path()))) + "\n";
    text += "Terminal=false\n";
    text += std::string(markerKey) + "=true\n";
    return text;
}

XdgAutostartLoginItem::Found XdgAutostartLoginItem::inspect() const {
    std::error_code error;
    auto status = fs::symlink_status(entryFile_, error);
    if (entryFile_.empty() || !fs::exists(status)) {
        return Found::absent;
    }
    BoundedFile::Result file = BoundedFile::read(entryFile_, maxEntrySize);
    if (file.outcome != BoundedFile::Outcome::read) {
        return Found::foreign; // something we did not write, or cannot read: not ours to touch
    }
    const std::string& text = file.bytes;
    auto keys = DesktopEntry::parseMainGroup(text);
    if (!keys || keys->count(markerKey) == 0 || DesktopEntry::unescapeString(keys->at(markerKey)) != "true") {
        return Found::foreign;
    }
    auto value = [&](const char* key) {
        auto it = keys->find(key);
        return it == keys->end() ? std::string() : DesktopEntry::unescapeString(it->second);
    };
    if (value("Hidden") == "true" || value("X-GNOME-Autostart-enabled") == "false") {
        return Found::off;
    }
    auto argv = DesktopEntry::parseExec(keys->count("Exec") ? keys->at("Exec") : std::string());
    if (argv && argv->size() >= 2 && argv->front() == envPath) {
        argv->erase(argv->begin());
    }
    return argv && executable_ && sameFile(argv->front(), *executable_) ? Found::here : Found::elsewhere;
}

bool XdgAutostartLoginItem::write() const {
    if (!executable_ || entryFile_.empty() || !UserFolders::makePrivate(entryFile_.parent_path())) {
        return false;
    }
    return AtomicFile::write(entryFile_, entryText(), 0644);
}

LoginItemStatus XdgAutostartLoginItem::status() const {
    return inspect() == Found::here ? LoginItemStatus::enabled : LoginItemStatus::notRegistered;
}

bool XdgAutostartLoginItem::registerItem() {
    return inspect() != Found::foreign && write();
}

bool XdgAutostartLoginItem::unregisterItem() {
    switch (inspect()) {
    case Found::absent:
        return true;
    case Found::foreign:
        return false;
    case Found::off:
    case Found::elsewhere:
    case Found::here:
        break;
    }
    std::error_code error;
    return fs::remove(entryFile_, error) && !error;
}

bool XdgAutostartLoginItem::retarget() {
    return inspect() != Found::elsewhere || write();
}

} // namespace framewell
