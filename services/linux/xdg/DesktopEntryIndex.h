#pragma once

#include "ApplicationEntry.h"
#include "ProgramLookup.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace framewell {

// The desktop entries of the applications directories, looked up by a window's WM_CLASS, or by the program
// a process runs (for a process with no X11 window to tell its class: a native Wayland client).
//
// Lookup order, first hit wins: an entry whose StartupWMClass equals the window's res_class, then one whose
// StartupWMClass equals its res_name (both exact, as the hint is written by the application's own
// packager), then an entry whose id without ".desktop" equals res_class, then res_name, ignoring ASCII case
// (X toolkits capitalise the class, "Firefox", while ids are usually lower case, "firefox.desktop").
// Among several entries that qualify, the one from the earlier directory wins.
//
// Not thread-safe: one owner, or a lock around it.
class DesktopEntryIndex {
public:
    struct Locations {
        // $XDG_DATA_HOME/applications first, then each $XDG_DATA_DIRS entry's; earlier ones take precedence.
        std::vector<std::filesystem::path> applicationDirs;
        std::string messagesLocale; // as in LC_MESSAGES, e.g. "pt_BR.UTF-8"

        // From $XDG_DATA_HOME (default ~/.local/share), $XDG_DATA_DIRS (default /usr/local/share:/usr/share;
        // relative entries are ignored, as the base-directory rules say) and the first non-empty of
        // $LC_ALL, $LC_MESSAGES, $LANG.
        static Locations fromEnvironment();
    };

    explicit DesktopEntryIndex(Locations locations);

    // Re-reads an applications directory (with its subdirectories) when it or one of them was created,
    // removed, or had a file added, removed or renamed since the last read (directory modification times;
    // the first call reads them all); the others are kept as read. A file edited in place, without a
    // rename, is seen at the next change of its directory.
    void refresh();
    // Counts the reads: a caller that keeps results derived from the entries knows when they are stale.
    std::uint64_t generation() const { return generation_; }

    std::optional<ApplicationEntry> find(std::string_view className, std::string_view instanceName) const;

    // What a process runs, as /proc tells it.
    struct Program {
        std::filesystem::path executable; // the file it runs, links resolved
        std::string flatpakId;            // the Flatpak application it belongs to, or empty
        std::string snapInstance;         // the snap it belongs to, or empty
    };
    // The entry of the program `program` runs: the Flatpak application or the snap it belongs to (by
    // X-Flatpak or X-SnapInstanceName, else by an id of that name), else the entry whose TryExec or Exec
    // program is that executable (a program given by name is looked for in $PATH, and links are resolved
    // on both sides). Among several, the one from the earlier directory wins. The entries' programs are
    // looked for on the first call after a read, not before: a desktop whose windows name their
    // applications never needs them. Each program is looked for once (ProgramLookup keeps the answers).
    std::optional<ApplicationEntry> findProgram(const Program& program);

private:
    struct WatchedDir {
        std::filesystem::path path;
        std::optional<std::filesystem::file_time_type> modified; // nothing: did not exist
    };
    // One applications directory as last read: its files by id, in path order, each with its entry, or
    // nothing for a file that names no application (it still claims its id: a Hidden one deletes it).
    struct Folder {
        std::filesystem::path top;
        std::vector<WatchedDir> dirs; // top first; empty until read
        std::vector<std::pair<std::string, std::optional<ApplicationEntry>>> files;
    };
    void read(Folder& folder) const;
    static bool changed(const Folder& folder);
    void index();

    std::vector<std::string> localeKeys_;
    std::uint64_t generation_ = 0;
    std::vector<Folder> folders_;                            // in precedence order
    std::vector<ApplicationEntry> entries_;                  // in precedence order
    std::unordered_map<std::string, std::size_t> byWmClass_; // first entry per StartupWMClass
    std::unordered_map<std::string, std::size_t> byLowerId_; // ASCII-lower id without ".desktop"
    std::unordered_map<std::string, std::size_t> bySandbox_; // "flatpak:ID", "snap:NAME"
    // Resolved program path; nothing until findProgram needs it after a read.
    std::optional<std::unordered_map<std::string, std::size_t>> byExecutable_;
    ProgramLookup programs_;
};

} // namespace framewell
