/*
 * Turns a process's command and executable into a Match: lowercased texts, two flags and the
 * indexes of the catalog entries that fit. Results are kept in known_, so a process seen again
 * costs a lookup instead of a scan of the catalog. Both forms of of() take the mutex and go
 * through lookUp(), which calls made() on a miss. The form for a whole table also drops what that
 * table no longer contains.
 */
#include "CommandMatches.h"

#include "text/UnicodeText.h"

#include <algorithm>

namespace framewell {

namespace {

bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

bool contains(std::string_view text, std::string_view fragment) {
    return text.find(fragment) != std::string_view::npos;
}

// The zero byte keeps the two parts apart: "ab" with "c" and "a" with "bc" get different keys.
std::string keyOf(std::string_view command, std::string_view executable) {
    std::string key(command);
    if (!executable.empty()) {
        key.push_back('\0');
        key.append(executable);
    }
    return key;
}

} // namespace

// Only the command is lowercased, so a fragment with a capital letter never matches.
bool CommandMatches::matches(const KnownWatcher& watcher, std::string_view lowerCommand) {
    return std::any_of(watcher.matchSubstrings.begin(), watcher.matchSubstrings.end(),
                       [&](const std::string& fragment) { return contains(lowerCommand, fragment); });
}

bool CommandMatches::Match::matches(const KnownWatcher& watcher) const {
    return CommandMatches::matches(watcher, lower) ||
           (!lowerExecutable.empty() && CommandMatches::matches(watcher, lowerExecutable));
}

bool CommandMatches::isCaptureDaemon(std::string_view lowerCommand) {
    // The slash makes it a whole file name: "/usr/libexec/replayd" counts, "/opt/myreplayd" does
    // not.
    return lowerCommand == "replayd" || endsWith(lowerCommand, "/replayd");
}

std::shared_ptr<const CommandMatches::Match> CommandMatches::made(std::string_view command,
                                                                  std::string_view executable) const {
    auto match = std::make_shared<Match>();
    match->lower = text::lowercased(std::string(command));
    if (!executable.empty()) {
        match->lowerExecutable = text::lowercased(std::string(executable));
    }
    const std::string_view lower = match->lower;
    match->daemon = isCaptureDaemon(lower);
    // Helper processes and browser sub-processes share their app's path but never hold a capture
    // themselves; the command tells them (on Linux it carries a helper's switch).
    match->excluded = contains(lower, " helper") || contains(lower, "renderer") || contains(lower, "--type=");
    // An excluded process keeps an empty entries list; the daemon flag is set regardless.
    if (!match->excluded) {
        for (std::size_t i = 0; i < catalog_.size(); ++i) {
            if (match->matches(catalog_[i])) {
                match->entries.push_back(i);
            }
        }
    }
    return match;
}

const std::shared_ptr<const CommandMatches::Match>& CommandMatches::lookUp(std::string_view command,
                                                                           std::string_view executable) {
    // Without an executable the command is itself the key, so a hit builds no string.
    auto it = executable.empty() ? known_.find(command) : known_.find(keyOf(command, executable));
    if (it == known_.end()) {
        it = known_.emplace(keyOf(command, executable), Known{.match = made(command, executable), .table = 0})
                 .first;
    }
    // Marks the entry as used by the current table, on a hit as well, or the clean-up in of(rows)
    // would drop it.
    it->second.table = tables_;
    return it->second.match;
}

std::shared_ptr<const CommandMatches::Match> CommandMatches::of(std::string_view command,
                                                                std::string_view executable) {
    // lookUp() returns a reference into known_, so the pointer is copied while the lock is still
    // held.
    const std::lock_guard lock(mutex_);
    return lookUp(command, executable);
}

std::vector<std::shared_ptr<const CommandMatches::Match>>
CommandMatches::of(const std::vector<ProcessRow>& rows) {
    std::vector<std::shared_ptr<const Match>> found;
    found.reserve(rows.size());
    const std::lock_guard lock(mutex_);
    ++tables_;
    for (const ProcessRow& row : rows) {
        found.push_back(lookUp(row.command, row.executable));
    }
    // Entries not met in this table still carry an older number and go; matches already handed out
    // live on through their shared pointers.
    std::erase_if(known_, [&](const auto& entry) { return entry.second.table != tables_; });
    return found;
}

} // namespace framewell
