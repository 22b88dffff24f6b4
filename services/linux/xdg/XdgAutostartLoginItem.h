#pragma once

#include "services/LoginItem.h"

#include <filesystem>
#include <optional>
#include <string>

namespace framewell {

// Starting at login through an XDG autostart entry: $XDG_CONFIG_HOME/autostart/framewell.desktop, which
// every desktop that follows the Desktop Application Autostart specification runs when the user logs in.
//
// Exec names the executable as one argument quoted by the Desktop Entry Specification's rules, so any path
// starts the right file; a path with a percent sign is started through /usr/bin/env, which GLib-based
// sessions need. Icon is the application's icon (iconFor). Our entry is recognised by the key
// X-Framewell-Autostart=true. The status is enabled exactly while our entry is there, is not switched off
// (Hidden=true, or X-GNOME-Autostart-enabled=false as GNOME's settings write it), and its Exec starts this
// executable; an entry of ours that is on but starts another copy (a build, where this one is installed, or
// the other way round) is brought over to this one by retarget(). A file of that name that is not ours
// (one the user wrote) is never changed or removed: register and unregister then fail, and the status reads
// as not registered, since that file is not this program's login item.
class XdgAutostartLoginItem final : public LoginItem {
public:
    // `executable` is the program the entry starts; nothing when it is unknown (then register fails).
    XdgAutostartLoginItem(std::filesystem::path entryFile, std::optional<std::filesystem::path> executable);

    // $XDG_CONFIG_HOME/autostart/framewell.desktop, or empty when no home folder is known.
    static std::filesystem::path defaultEntryFile();
    // This running program's executable, from /proc/self/exe; after the file was replaced, the path of
    // the file there now; nothing when there is none.
    static std::optional<std::filesystem::path> ownExecutable();
    // The same for a process's "exe" link in /proc.
    static std::optional<std::filesystem::path> executableOf(const std::filesystem::path& procExe);

    LoginItemStatus status() const override;
    bool registerItem() override;
    bool unregisterItem() override;

    // As the one running Framewell: when our entry is on but starts another program, rewrites it to start
    // this one, so that the copy the user runs now is the one that starts at login. Leaves alone an entry
    // that is off, one that starts this program already, and a file that is not ours. False when a rewrite
    // was due and failed.
    bool retarget();

    // The entry that registerItem() writes.
    std::string entryText() const;
    // The Icon value for `executable`: the application id, when the icon file is installed beside it
    // (<prefix>/share/icons/hicolor/scalable/apps/<id>.svg for <prefix>/bin/framewell) in one of the data
    // folders that icon themes are looked up in (an install into /usr, /usr/local or ~/.local); the file
    // itself when it is beside it elsewhere (a build, an install into /opt); else the application id.
    static std::string iconFor(const std::filesystem::path& executable);

    // The desktop entry's and the icon's name.
    static constexpr const char* applicationId = FRAMEWELL_APP_ID;

    static constexpr const char* markerKey = "X-Framewell-Autostart";

private:
    enum class Found {
        absent,
        foreign,   // a file we did not write
        off,       // ours, switched off
        elsewhere, // ours, on, starting another program
        here,      // ours, on, starting this executable
    };
    Found inspect() const;
    bool write() const;

    std::filesystem::path entryFile_;
    std::optional<std::filesystem::path> executable_;
};

} // namespace framewell
