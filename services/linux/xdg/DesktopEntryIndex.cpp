/*
 * Holds the parsed .desktop files in memory and answers lookups from hash maps whose values are
 * positions in entries_. refresh() compares directory times, has read() refill the folders that
 * changed, then has index() rebuild entries_ and the maps from every folder, so positions and
 * entries stay in step. Until refresh() has run once, there is nothing to find. The map of
 * executables is built by findProgram() when first needed, and dropped by refresh() when it may be
 * out of date.
 */
#include "DesktopEntryIndex.h"

#include "XdgDirectories.h"
#include "services/posix/BoundedFile.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_set>

namespace framewell {

namespace fs = std::filesystem;

namespace {

// Larger files are not desktop entries anyone wrote; reading them would only slow the scan.
constexpr std::uintmax_t maxEntrySize = 1 << 20;

// Touches the bytes A to Z only, so the result does not depend on the C locale and UTF-8 sequences
// pass through unchanged.
std::string asciiLower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Nothing stands for a missing directory as well as for a failed query. Two such results compare
// equal, so a directory that stays missing does not count as changed, while one that appears does.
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
    for (const fs::path& dir : XdgDirectories::dataDirs()) {
        locations.applicationDirs.push_back(dir / "applications");
    }
    // An empty variable is passed over like an unset one: with LC_ALL empty, LC_MESSAGES unset and
    // LANG "de_DE.UTF-8", the locale is "de_DE.UTF-8".
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (std::string value = environment(name); !value.empty()) {
            locations.messagesLocale = value;
            break;
        }
    }
    return locations;
}

DesktopEntryIndex::DesktopEntryIndex(Locations locations)
    : localeKeys_(ApplicationEntry::localeKeys(locations.messagesLocale)) {
    for (fs::path& top : locations.applicationDirs) {
        folders_.push_back({.top = std::move(top), .dirs = {}, .files = {}});
    }
}

void DesktopEntryIndex::refresh() {
    bool reread = false;
    for (Folder& folder : folders_) {
        // An empty dirs list means never read. read() always leaves at least the top directory in
        // it, so a folder that does not exist is not read again until it appears.
        if (folder.dirs.empty() || changed(folder)) {
            read(folder);
            reread = true;
        }
    }
    if (reread) {
        // Goes up once per refresh, however many folders were read again, and also when the
        // entries turn out the same.
        ++generation_;
        index();
    }
    // Programs only once findProgram has used them (a map built before a program came or went is stale).
    if (byExecutable_ && programs_.changed()) {
        byExecutable_.reset();
    }
}

bool DesktopEntryIndex::changed(const Folder& folder) {
    return std::any_of(folder.dirs.begin(), folder.dirs.end(),
                       [](const WatchedDir& dir) { return modificationTime(dir.path) != dir.modified; });
}

void DesktopEntryIndex::read(Folder& folder) const {
    // The time is taken before the directory is listed, here and for each subdirectory below, so a
    // file added during the walk leaves a newer time behind and the next refresh() reads the
    // folder again.
    folder.dirs = {{.path = folder.top, .modified = modificationTime(folder.top)}};
    folder.files.clear();
    if (!folder.dirs.front().modified) {
        return;
    }
    std::vector<fs::path> files;
    std::error_code error;
    // Directory symlinks are not followed: a loop would never end, and the id of a file must be its path
    // below the applications directory.
    for (auto it = fs::recursive_directory_iterator(folder.top, fs::directory_options::skip_permission_denied,
                                                    error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        // is_directory() looks through a link, so the second test is what keeps linked directories
        // out of the watched list.
        if (it->is_directory(error) && !it->is_symlink(error)) {
            folder.dirs.push_back({.path = it->path(), .modified = modificationTime(it->path())});
        } else if (it->path().extension() == ".desktop") {
            files.push_back(it->path());
        }
    }
    // Directory iteration has no defined order, and two files can share an id:
    // "kde4/konsole.desktop" and "kde4-konsole.desktop" both give "kde4-konsole.desktop". Sorting
    // makes the same one win each time, here the first, as paths compare element by element.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        // "kde4/konsole.desktop" has the id "kde4-konsole.desktop".
        std::string id = file.lexically_relative(folder.top).generic_string();
        std::replace(id.begin(), id.end(), '/', '-');
        const BoundedFile::Result text = BoundedFile::read(file, maxEntrySize);
        std::optional<ApplicationEntry> entry = text.outcome == BoundedFile::Outcome::read
                                                    ? ApplicationEntry::parse(text.bytes, id, localeKeys_)
                                                    : std::nullopt;
        // A file that could not be read or is over the size limit is kept without an entry too, so
        // it still hides files of the same id in later directories.
        folder.files.emplace_back(std::move(id), std::move(entry));
    }
}

// Rebuilds everything that holds positions in entries_ together; a map left over from before would
// point at other entries.
void DesktopEntryIndex::index() {
    entries_.clear();
    byWmClass_.clear();
    byLowerId_.clear();
    bySandbox_.clear();
    byExecutable_.reset();
    // The first file found for an id is that id's file, usable or not.
    std::unordered_set<std::string> seenIds;
    for (const Folder& folder : folders_) {
        for (const auto& [id, entry] : folder.files) {
            // The id is claimed before the entry is tested. In the other order, an unusable
            // "firefox.desktop" in the user's directory would let the system's one through.
            if (!seenIds.insert(id).second || !entry) {
                continue;
            }
            // The position this entry gets from the push_back at the end of the loop body; nothing
            // may be added to entries_ in between.
            const std::size_t index = entries_.size();
            if (!entry->startupWmClass.empty()) {
                // try_emplace keeps the value already there, and folders are walked in precedence
                // order, so the earlier directory wins in each of these maps.
                byWmClass_.try_emplace(entry->startupWmClass, index);
            }
            // 8 is the length of ".desktop", which read() has made sure each id ends with:
            // "Org.Gimp.desktop" has 16 characters, the first 8 are kept, and the key is
            // "org.gimp".
            byLowerId_.try_emplace(asciiLower(std::string_view(id).substr(0, id.size() - 8)), index);
            if (!entry->flatpakId.empty()) {
                // The prefix keeps a Flatpak application and a snap of the same name apart in the
                // shared map.
                bySandbox_.try_emplace("flatpak:" + entry->flatpakId, index);
            }
            if (!entry->snapInstance.empty()) {
                bySandbox_.try_emplace("snap:" + entry->snapInstance, index);
            }
            entries_.push_back(*entry);
        }
    }
}

// Returns a copy, so the result outlives the next refresh(). An empty name matches nothing.
std::optional<ApplicationEntry> DesktopEntryIndex::find(std::string_view className,
                                                        std::string_view instanceName) const {
    auto byClass = [this](std::string_view key) -> const ApplicationEntry* {
        auto it = key.empty() ? byWmClass_.end() : byWmClass_.find(std::string(key));
        return it == byWmClass_.end() ? nullptr : &entries_[it->second];
    };
    auto byId = [this](std::string_view key) -> const ApplicationEntry* {
        auto it = key.empty() ? byLowerId_.end() : byLowerId_.find(asciiLower(key));
        return it == byLowerId_.end() ? nullptr : &entries_[it->second];
    };
    for (const ApplicationEntry* entry :
         {byClass(className), byClass(instanceName), byId(className), byId(instanceName)}) {
        if (entry) {
            return *entry;
        }
    }
    return std::nullopt;
}

std::optional<ApplicationEntry> DesktopEntryIndex::findProgram(const Program& program) {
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
        // The search ends here for a Flatpak application, found or not; its executable is not
        // compared with the entries' programs.
        return in(byLowerId_, asciiLower(program.flatpakId));
    }
    if (!program.snapInstance.empty()) {
        if (auto entry = in(bySandbox_, "snap:" + program.snapInstance)) {
            return entry;
        }
    }
    // Tests whether the map was built, not whether it has content, so a map that came out empty is
    // not built again on each call.
    if (!byExecutable_) {
        programs_.changed(); // answers kept from before a program came or went are forgotten
        byExecutable_.emplace();
        for (std::size_t index = 0; index < entries_.size(); ++index) {
            // Entries whose program is not found are left out of the map; they can still be found
            // by class, id or sandbox.
            if (auto executable = programs_.resolve(entries_[index].program)) {
                byExecutable_->try_emplace(executable->string(), index);
            }
        }
    }
    // Compares path strings, so program.executable must have its links resolved, as the keys have.
    return in(*byExecutable_, program.executable.string());
}

} // namespace framewell
