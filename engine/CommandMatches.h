#pragma once

#include "model/ProcessRow.h"
#include "WatcherCatalog.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace framewell {

// What a scan makes of each process's command and executable before it looks at CPU, apps or muted
// names, remembered from one scan to the next: lower-casing every command and testing every fragment of
// the built-in catalog against it is most of a scan's own work, and a machine's commands stay the same
// from one poll to the next. Thread-safe; it keeps the matches of the latest table only.
class CommandMatches {
public:
    struct Match {
        std::string lower;                // the command lower-cased
        std::string lowerExecutable;      // the executable lower-cased, where the row tells one apart
        bool daemon = false;              // the screen-capture daemon's row
        bool excluded = false;            // a helper, renderer or --type= sub-process: never a finding
        std::vector<std::size_t> entries; // the built-in entries whose fragments it contains, in order

        // Whether the command or the executable contains one of the entry's fragments.
        bool matches(const KnownWatcher& watcher) const;
    };

    explicit CommandMatches(const std::vector<KnownWatcher>& catalog) : catalog_(catalog) {}

    // The match of each row, in the rows' order; the matches of other commands are forgotten.
    std::vector<std::shared_ptr<const Match>> of(const std::vector<ProcessRow>& rows);
    // The match of one process, kept until the next table.
    std::shared_ptr<const Match> of(std::string_view command, std::string_view executable);

    const std::vector<KnownWatcher>& catalog() const { return catalog_; }

    // Whether `lowerCommand` contains one of the entry's fragments.
    static bool matches(const KnownWatcher& watcher, std::string_view lowerCommand);
    // Whether `lowerCommand` is the Mac's screen-capture daemon.
    static bool isCaptureDaemon(std::string_view lowerCommand);

private:
    struct Known {
        std::shared_ptr<const Match> match;
        std::uint64_t table; // the last that showed it
    };
    // Looked up by a view of a row's command, without a copy of it.
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };

    std::shared_ptr<const Match> made(std::string_view command, std::string_view executable) const;
    // Under the lock.
    const std::shared_ptr<const Match>& lookUp(std::string_view command, std::string_view executable);

    const std::vector<KnownWatcher>& catalog_;
    std::mutex mutex_;
    // By command, or by command, NUL and executable where there is one (a command holds no NUL).
    std::unordered_map<std::string, Known, KeyHash, std::equal_to<>> known_;
    std::uint64_t tables_ = 0;
};

} // namespace framewell
