/*
 * Classifies a command when it first turns up and reuses the result while it stays in successive
 * tables. A lookup miss builds the match, and every lookup stamps the entry with the current
 * table's number, so entries with an older stamp can be dropped at the end.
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

} // namespace

bool CommandMatches::matches(const KnownWatcher& watcher, std::string_view lowerCommand) {
    // An empty fragment would match every command, an entry without fragments none.
    return std::any_of(watcher.matchSubstrings.begin(), watcher.matchSubstrings.end(),
                       [&](const std::string& fragment) { return contains(lowerCommand, fragment); });
}

std::shared_ptr<const CommandMatches::Match> CommandMatches::made(const std::string& command) const {
    auto match = std::make_shared<Match>();
    match->lower = text::lowercased(command);
    const std::string_view lower = match->lower;
    // The slash keeps a name such as /usr/bin/myreplayd from counting as the daemon.
    match->daemon = lower == "replayd" || endsWith(lower, "/replayd");
    // Helper processes and browser sub-processes share their app's path but never hold a capture themselves.
    match->excluded = contains(lower, " helper") || contains(lower, "renderer") || contains(lower, "--type=");
    if (!match->excluded) {
        for (std::size_t i = 0; i < catalog_.size(); ++i) {
            if (matches(catalog_[i], lower)) {
                match->entries.push_back(i);
            }
        }
    }
    return match;
}

std::vector<std::shared_ptr<const CommandMatches::Match>>
CommandMatches::of(const std::vector<ProcessRow>& rows) {
    std::vector<std::shared_ptr<const Match>> found;
    found.reserve(rows.size());
    // Held over the whole pass: another call raising the table number in between would upset the
    // stamps and the erase.
    const std::lock_guard lock(mutex_);
    ++tables_;
    for (const ProcessRow& row : rows) {
        auto it = known_.find(row.command);
        if (it == known_.end()) {
            it = known_.emplace(row.command, Known{.match = made(row.command), .table = 0}).first;
        }
        it->second.table = tables_;
        found.push_back(it->second.match);
    }
    // The returned pointers share ownership, so a match a caller holds outlives its entry here.
    std::erase_if(known_, [&](const auto& entry) { return entry.second.table != tables_; });
    return found;
}

} // namespace framewell
