/*
 * Scans the applications directories into one vector of entries and builds hash maps from the
 * lookup keys to positions in it, so that lookups touch no files. refresh() has to run before the
 * first lookup, since the maps are empty until then; later calls scan again only when a recorded
 * directory time differs. Directories are visited in precedence order and keys are added with
 * try_emplace, so the first entry to claim a key keeps it. The maps hold indexes because the
 * vector may move its elements while it grows.
 */
#include "DesktopEntryIndex.h"

#include "services/posix/BoundedFile.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_set>

namespace framewell {

namespace fs = std::filesystem;

namespace {

// Larger files are not desktop entries anyone wrote; reading them would only slow the scan.
constexpr std::uintmax_t maxEntrySize = 1 << 20;

// Works on bytes without consulting the C locale, so the keys stored and the keys looked up fold
// alike, and the bytes of non-ASCII UTF-8 characters stay untouched.
std::string asciiLower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

// An unset variable and an empty one look the same to callers, which then apply their defaults to
// both.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Where a program an entry names without a path is looked for: $PATH's absolute folders, then the usual
// ones, which a desktop session's $PATH may lack.
std::vector<fs::path> programSearchPath() {
    std::vector<fs::path> dirs;
    std::string path = environment("PATH") + ":/usr/local/bin:/usr/bin:/bin:/usr/local/sbin:/usr/sbin:/sbin";
    std::string_view rest = path;
    while (!rest.empty()) {
        std::string_view dir = rest.substr(0, rest.find(':'));
        // The last element has no colon after it, so the length is capped: for "/a:/b" the first
        // pass removes 3 characters and the second 2, not 3. Removing more than is left would be
        // undefined behaviour.
        rest.remove_prefix(std::min(rest.size(), dir.size() + 1));
        // A folder listed twice would only repeat the same failed lookups for each program that is
        // not found.
        if (!dir.empty() && dir.front() == '/' &&
            std::find(dirs.begin(), dirs.end(), fs::path(dir)) == dirs.end()) {
            dirs.emplace_back(dir);
        }
    }
    return dirs;
}

// The file `program` names, links resolved, as the kernel shows a process's executable; nothing when it
// names no executable file.
std::optional<fs::path> resolveProgram(const std::string& program, const std::vector<fs::path>& searchPath) {
    if (program.empty()) {
        return std::nullopt;
    }
    std::error_code error;
    auto resolved = [&error](const fs::path& candidate) -> std::optional<fs::path> {
        // canonical() fails for a path that does not exist, so this is the existence test as well
        // as the step that resolves links.
        fs::path real = fs::canonical(candidate, error);
        if (error || !fs::is_regular_file(real, error)) {
            return std::nullopt;
        }
        return real;
    };
    if (program.find('/') != std::string::npos) {
        // A relative path with a slash would depend on this process's working directory, so it
        // names nothing here.
        return program.front() == '/' ? resolved(program) : std::nullopt;
    }
    for (const fs::path& dir : searchPath) {
        if (auto real = resolved(dir / program)) {
            return real;
        }
    }
    return std::nullopt;
}

// Absence is a value of its own: comparing two of these results shows a directory that appeared or
// vanished as well as one that was modified.
std::optional<fs::file_time_type> modificationTime(const fs::path& dir) {
    std::error_code error;
    if (!fs::is_directory(dir, error)) {
        return std::nullopt;
    }
    auto time = fs::last_write_time(dir, error);
    return error ? std::nullopt : std::optional(time);
}

} // namespace

DesktopEntryIndex::Locations DesktopEntryIndex::Locations::fromEnvironment() {
    Locations locations;
    std::string dataHome = environment("XDG_DATA_HOME");
    // A relative $XDG_DATA_HOME is treated as unset. When $HOME is missing too, there is no
    // per-user directory and only the system ones are searched.
    if (dataHome.empty() || dataHome.front() != '/') {
        std::string home = environment("HOME");
        dataHome = home.empty() ? std::string() : home + "/.local/share";
    }
    if (!dataHome.empty()) {
        locations.applicationDirs.push_back(fs::path(dataHome) / "applications");
    }
    std::string dataDirs = environment("XDG_DATA_DIRS");
    if (dataDirs.empty()) {
        dataDirs = "/usr/local/share:/usr/share";
    }
    std::string_view rest = dataDirs;
    while (!rest.empty()) {
        std::string_view dir = rest.substr(0, rest.find(':'));
        rest.remove_prefix(std::min(rest.size(), dir.size() + 1));
        if (!dir.empty() && dir.front() == '/') {
            locations.applicationDirs.push_back(fs::path(dir) / "applications");
        }
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (std::string value = environment(name); !value.empty()) {
            locations.messagesLocale = value;
            break;
        }
    }
    return locations;
}

// The locale keys are computed from the member, not from the parameter, which has been moved from
// by then. This relies on locations_ being declared before localeKeys_.
DesktopEntryIndex::DesktopEntryIndex(Locations locations)
    : locations_(std::move(locations)), localeKeys_(ApplicationEntry::localeKeys(locations_.messagesLocale)) {
}

void DesktopEntryIndex::refresh() {
    // Before the first read nothing is watched and changed() would report false, so generation 0
    // has to force the scan.
    if (generation_ == 0 || changed()) {
        rebuild();
    }
}

// Subdirectories are compared too, because a file added in one does not alter the time of its
// parent.
bool DesktopEntryIndex::changed() const {
    return std::any_of(watched_.begin(), watched_.end(),
                       [](const WatchedDir& dir) { return modificationTime(dir.path) != dir.modified; });
}

// Everything is cleared together, since the indexes in the maps mean nothing once the entries are
// gone. The generation rises even when the new scan finds the same entries.
void DesktopEntryIndex::rebuild() {
    ++generation_;
    watched_.clear();
    entries_.clear();
    byWmClass_.clear();
    byLowerId_.clear();
    byExecutable_.clear();
    bySandbox_.clear();
    const std::vector<fs::path> searchPath = programSearchPath();
    // The first file found for an id is that id's file, usable or not (a Hidden one deletes the id).
    std::unordered_set<std::string> seenIds;
    for (const fs::path& top : locations_.applicationDirs) {
        // The time is taken before the listing, so a file added during the scan normally leaves a
        // newer time for the next refresh() to notice. A missing directory is recorded as well, so
        // that its creation is noticed.
        watched_.push_back({.path = top, .modified = modificationTime(top)});
        if (!watched_.back().modified) {
            continue;
        }
        std::vector<fs::path> files;
        std::error_code error;
        // Directory symlinks are not followed: a loop would never end, and the id of a file must be its path
        // below the applications directory.
        for (auto it =
                 fs::recursive_directory_iterator(top, fs::directory_options::skip_permission_denied, error);
             !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
            // is_directory() looks through links, so the second test is what keeps linked
            // directories out of the watch list.
            if (it->is_directory(error) && !it->is_symlink(error)) {
                watched_.push_back({.path = it->path(), .modified = modificationTime(it->path())});
            } else if (it->path().extension() == ".desktop") {
                files.push_back(it->path());
            }
        }
        // Directory iteration has no defined order; sorting makes the winner the same on each scan
        // when two files in one tree claim the same key.
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            // "kde4/konsole.desktop" has the id "kde4-konsole.desktop".
            std::string id = file.lexically_relative(top).generic_string();
            // Different files can arrive at one id this way: "a/b.desktop" and "a-b.desktop" both
            // give "a-b.desktop", and the first in sorted order is used.
            std::replace(id.begin(), id.end(), '/', '-');
            if (!seenIds.insert(id).second) {
                continue;
            }
            const BoundedFile::Result text = BoundedFile::read(file, maxEntrySize);
            std::optional<ApplicationEntry> entry = text.outcome == BoundedFile::Outcome::read
                                                        ? ApplicationEntry::parse(text.bytes, id, localeKeys_)
                                                        : std::nullopt;
            if (!entry) {
                continue;
            }
            // This is the position the entry takes when it is pushed at the end of the pass. The
            // push comes last because it moves the strings that the maps are filled from.
            const std::size_t index = entries_.size();
            if (!entry->startupWmClass.empty()) {
                byWmClass_.try_emplace(entry->startupWmClass, index);
            }
            // The 8 is the length of ".desktop", which each collected file ends with:
            // "kde4-konsole.desktop" has 20 characters and leaves the 12 of "kde4-konsole".
            byLowerId_.try_emplace(asciiLower(std::string_view(id).substr(0, id.size() - 8)), index);
            // Resolving here, once per scan, lets findProgram() compare plain path strings.
            if (auto executable = resolveProgram(entry->program, searchPath)) {
                byExecutable_.try_emplace(executable->string(), index);
            }
            if (!entry->flatpakId.empty()) {
                // The prefix keeps a Flatpak and a snap of the same name apart in the shared map.
                bySandbox_.try_emplace("flatpak:" + entry->flatpakId, index);
            }
            if (!entry->snapInstance.empty()) {
                bySandbox_.try_emplace("snap:" + entry->snapInstance, index);
            }
            entries_.push_back(std::move(*entry));
        }
    }
}

std::optional<ApplicationEntry> DesktopEntryIndex::find(std::string_view className,
                                                        std::string_view instanceName) const {
    // An empty name matches nothing. The pointer refers into entries_ and is valid only until the
    // next rebuild, which is why find() hands out a copy.
    auto byClass = [this](std::string_view key) -> const ApplicationEntry* {
        auto it = key.empty() ? byWmClass_.end() : byWmClass_.find(std::string(key));
        return it == byWmClass_.end() ? nullptr : &entries_[it->second];
    };
    auto byId = [this](std::string_view key) -> const ApplicationEntry* {
        auto it = key.empty() ? byLowerId_.end() : byLowerId_.find(asciiLower(key));
        return it == byLowerId_.end() ? nullptr : &entries_[it->second];
    };
    // The order of this list is the order of preference: both exact class matches come before
    // either id match.
    for (const ApplicationEntry* entry :
         {byClass(className), byClass(instanceName), byId(className), byId(instanceName)}) {
        if (entry) {
            return *entry;
        }
    }
    return std::nullopt;
}

std::optional<ApplicationEntry> DesktopEntryIndex::findProgram(const Program& program) const {
    auto in = [this](const std::unordered_map<std::string, std::size_t>& map,
                     const std::string& key) -> std::optional<ApplicationEntry> {
        auto it = key.empty() ? map.end() : map.find(key);
        return it == map.end() ? std::nullopt : std::optional(entries_[it->second]);
    };
    // A sandbox's entry is named after its application, whatever the program inside is.
    if (!program.flatpakId.empty()) {
        if (auto entry = in(bySandbox_, "flatpak:" + program.flatpakId)) {
            return entry;
        }
        // The answer for a Flatpak is final: when neither key matches, the executable's path is
        // not tried. A snap without a match does go on to the executable below.
        return in(byLowerId_, asciiLower(program.flatpakId));
    }
    if (!program.snapInstance.empty()) {
        if (auto entry = in(bySandbox_, "snap:" + program.snapInstance)) {
            return entry;
        }
    }
    // An empty path finds nothing, as the helper rejects empty keys.
    return in(byExecutable_, program.executable.string());
}

} // namespace framewell
