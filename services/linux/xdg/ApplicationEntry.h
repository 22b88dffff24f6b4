#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace framewell {

// What a running application needs of its desktop entry (a .desktop file of type Application).
struct ApplicationEntry {
    std::string id;             // the desktop-file id, e.g. "org.example.App.desktop"
    std::string name;           // Name, localized for the user's messages locale when the file has it
    std::string startupWmClass; // StartupWMClass; empty when absent
    // The program the entry starts, as written: TryExec, else the first word of Exec (after an "env" and
    // its NAME=value words); empty for one started through "flatpak run" or a snap's launcher.
    std::string program;
    std::string flatpakId;    // X-Flatpak: the Flatpak application the entry starts
    std::string snapInstance; // X-SnapInstanceName: the snap the entry starts

    bool operator==(const ApplicationEntry&) const = default;

    // The keys to try, most specific first, for a messages locale such as "de_AT.UTF-8@euro":
    // "de_AT@euro", "de_AT", "de@euro", "de". Empty for "", "C" and "POSIX".
    static std::vector<std::string> localeKeys(std::string_view locale);

    // Reads the file's [Desktop Entry] group. Nothing when the file is not an application entry, is Hidden
    // (deleted by the user), has no usable Name, or holds text that is not UTF-8 in the keys that are used:
    // a bad file only stops naming its application, it never stops a scan.
    static std::optional<ApplicationEntry> parse(std::string_view text, std::string id,
                                                 const std::vector<std::string>& localeKeys);
};

} // namespace framewell
