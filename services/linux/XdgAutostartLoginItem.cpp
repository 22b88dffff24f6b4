/*
 * Turns starting at login on and off by writing or removing one desktop entry. inspect sorts the
 * file into absent, foreign or ours and tells whether ours would start this executable. status
 * reports that answer, while registerItem and unregisterItem ask first so that they leave a
 * foreign entry alone. The link between writing and reading is the marker key, which entryText
 * puts in and inspect looks for.
 */
#include "XdgAutostartLoginItem.h"

#include "AtomicFile.h"
#include "DesktopEntry.h"
#include "XdgDirectories.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace framewell {

namespace fs = std::filesystem;

namespace {

constexpr const char* envPath = "/usr/bin/env";

// GLib, which GNOME, Cinnamon and Xfce start autostart entries with, looks for the program named by Exec
// before undoing the "%%" escape, so it ignores an entry whose program path holds a percent sign. Such a
// path is therefore started through env, whose own path GLib finds; env cannot start a path with "=".
std::vector<std::string> commandFor(const fs::path& executable) {
    const std::string path = executable.string();
    // "/opt/a%b/app" is started through env, while "/opt/a%b=c/app" is written directly, because
    // env would take it for a variable assignment.
    if (path.find('%') != std::string::npos && path.find('=') == std::string::npos) {
        return {envPath, path};
    }
    return {path};
}

bool sameFile(const fs::path& a, const fs::path& b) {
    std::error_code error;
    // Compares the files themselves, so a path through a symbolic link still matches. When they
    // cannot be examined, for instance because one is gone, the paths are compared as written.
    bool same = fs::equivalent(a, b, error);
    return error ? a == b : same;
}

} // namespace

XdgAutostartLoginItem::XdgAutostartLoginItem(fs::path entryFile, std::optional<fs::path> executable)
    : entryFile_(std::move(entryFile)), executable_(std::move(executable)) {
}

fs::path XdgAutostartLoginItem::defaultEntryFile() {
    auto config = XdgDirectories::configHome();
    // With an empty path inspect reports absent and registerItem refuses.
    return config ? *config / "autostart" / "framewell.desktop" : fs::path();
}

std::optional<fs::path> XdgAutostartLoginItem::ownExecutable() {
    std::error_code error;
    fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (error || self.empty()) {
        return std::nullopt;
    }
    return self;
}

std::string XdgAutostartLoginItem::entryText() const {
    std::string text = "[Desktop Entry]\n"
                       "Type=Application\n"
                       "Version=1.5\n"
                       "Name=Framewell\n"
                       "Comment=Shows in the tray why protected video may play as a black picture\n";
    // The empty fallback only keeps this from throwing; registerItem has checked that an
    // executable is known before it asks for the text.
    text += "Exec=" + DesktopEntry::execValue(commandFor(executable_.value_or(fs::path()))) + "\n";
    text += "Terminal=false\n";
    text += std::string(markerKey) + "=true\n";
    return text;
}

XdgAutostartLoginItem::Found XdgAutostartLoginItem::inspect(bool* enabled) const {
    *enabled = false;
    std::error_code error;
    // The link itself is examined, not its target, so a dangling link counts as present. It then
    // fails to open and is reported as foreign instead of being overwritten.
    auto status = fs::symlink_status(entryFile_, error);
    if (entryFile_.empty() || !fs::exists(status)) {
        return Found::absent;
    }
    std::ifstream in(entryFile_, std::ios::binary);
    if (!in || !fs::is_regular_file(fs::status(entryFile_, error))) {
        return Found::foreign; // something we did not write and cannot read: not ours to touch
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto keys = DesktopEntry::parseMainGroup(text);
    if (!keys || keys->count(markerKey) == 0 || DesktopEntry::unescapeString(keys->at(markerKey)) != "true") {
        return Found::foreign;
    }
    auto value = [&](const char* key) {
        auto it = keys->find(key);
        return it == keys->end() ? std::string() : DesktopEntry::unescapeString(it->second);
    };
    // A desktop can switch an entry off by editing it in place. It stays ours, so registerItem may
    // replace it with an enabled one.
    if (value("Hidden") == "true" || value("X-GNOME-Autostart-enabled") == "false") {
        return Found::ours;
    }
    auto argv = DesktopEntry::parseExec(keys->count("Exec") ? keys->at("Exec") : std::string());
    // Undoes the env prefix of commandFor, so that the program is compared and not env. The size
    // test keeps an Exec of env alone from becoming an empty list.
    if (argv && argv->size() >= 2 && argv->front() == envPath) {
        argv->erase(argv->begin());
    }
    *enabled = argv && executable_ && sameFile(argv->front(), *executable_);
    return Found::ours;
}

LoginItemStatus XdgAutostartLoginItem::status() const {
    bool enabled = false;
    inspect(&enabled);
    return enabled ? LoginItemStatus::enabled : LoginItemStatus::notRegistered;
}

bool XdgAutostartLoginItem::registerItem() {
    bool enabled = false;
    // An entry of ours is written again even when it is already enabled, which also updates the
    // path after the program has moved.
    if (!executable_ || entryFile_.empty() || inspect(&enabled) == Found::foreign) {
        return false;
    }
    if (!XdgDirectories::makeFolder(entryFile_.parent_path())) {
        return false;
    }
    return AtomicFile::write(entryFile_, entryText(), 0644);
}

bool XdgAutostartLoginItem::unregisterItem() {
    bool enabled = false;
    switch (inspect(&enabled)) {
    case Found::absent:
        // Nothing to remove already is the wanted state, so this counts as success.
        return true;
    case Found::foreign:
        return false;
    case Found::ours:
        break;
    }
    std::error_code error;
    return fs::remove(entryFile_, error) && !error;
}

} // namespace framewell
