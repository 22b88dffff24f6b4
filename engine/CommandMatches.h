#pragma once

#include "model/ProcessRow.h"
#include "WatcherCatalog.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace framewell {

// What a scan makes of each command before it looks at CPU, apps or muted names, remembered from one scan
// to the next: lower-casing every command and testing every fragment of the built-in catalog against it
// is most of a scan's own work, and a machine's commands stay the same from one poll to the next.
// Thread-safe; it keeps the commands of the latest table only.
class CommandMatches {
public:
    struct Match {
        std::string lower;                // the command lower-cased
        bool daemon = false;              // the screen-capture daemon's row
        bool excluded = false;            // a helper, renderer or --type= sub-process: never a finding
        std::vector<std::size_t> entries; // the built-in entries whose fragments it contains, in order
    };

    explicit CommandMatches(const std::vector<KnownWatcher>& catalog) : catalog_(catalog) {}

    // The match of each row's command, in the rows' order.
    std::vector<std::shared_ptr<const Match>> of(const std::vector<ProcessRow>& rows);

    // Whether `lowerCommand` contains one of the entry's fragments.
    static bool matches(const KnownWatcher& watcher, std::string_view lowerCommand);

private:
    struct Known {
        std::shared_ptr<const Match> match;
        std::uint64_t table; // the last that showed it
    };

    std::shared_ptr<const Match> made(const std::string& command) const;

    const std::vector<KnownWatcher>& catalog_;
    std::mutex mutex_;
    std::unordered_map<std::string, Known> known_;
    std::uint64_t tables_ = 0;
};

} // namespace framewell
