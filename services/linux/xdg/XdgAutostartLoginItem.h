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
// sessions need. Icon is the application's icon file where the build and an install put it beside the
// executable (<prefix>/bin/framewell, <prefix>/share/icons/hicolor/scalable/apps/framewell.svg), or else
// the icon name "framewell", for a package that installs it into an icon theme elsewhere. Our entry is
// recognised by the key X-Framewell-Autostart=true. The status is enabled exactly while our entry is there,
// is not switched off (Hidden=true, or X-GNOME-Autostart-enabled=false as GNOME's settings write it), and its
// Exec starts this executable. A file of that name that is not ours (one the user wrote) is never changed or
// removed: register and unregister then fail, and the status reads as not registered, since that file is not
// this program's login item.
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

    // The entry that registerItem() writes.
    std::string entryText() const;
    // The Icon value for `executable`: the file beside it, when there is one, or the icon name.
    static std::string iconFor(const std::filesystem::path& executable);

    static constexpr const char* iconName = "framewell";

    static constexpr const char* markerKey = "X-Framewell-Autostart";

private:
    enum class Found { absent, ours, foreign };
    Found inspect(bool* enabled) const;

    std::filesystem::path entryFile_;
    std::optional<std::filesystem::path> executable_;
};

} // namespace framewell
