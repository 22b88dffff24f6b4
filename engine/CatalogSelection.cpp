#include "CatalogSelection.h"

#include <algorithm>
#include <string>

namespace framewell {

namespace {

// FNV-1a, over the catalogs' fragments in order: the answers change only when a fragment does.
class Fingerprint {
public:
    void add(std::string_view bytes) {
        for (unsigned char byte : bytes) {
            value_ = (value_ ^ byte) * 0x100000001b3u;
        }
        value_ = (value_ ^ 0xffu) * 0x100000001b3u; // ends each text: "ab","c" is not "a","bc"
    }
    std::uint64_t value() const { return value_; }

private:
    std::uint64_t value_ = 0xcbf29ce484222325u;
};

} // namespace

CatalogSelection::CatalogSelection(CommandMatches& matches, const std::vector<KnownWatcher>& userWatchers)
    : matches_(matches), userWatchers_(userWatchers) {
    Fingerprint fingerprint;
    // The built-in catalog, one of the program's, fixed for the life of the matches: told by its address.
    fingerprint.add(std::to_string(reinterpret_cast<std::uintptr_t>(&matches.catalog())));
    for (const KnownWatcher& watcher : userWatchers) {
        for (const std::string& fragment : watcher.matchSubstrings) {
            fingerprint.add(fragment);
        }
        fingerprint.add({});
    }
    version_ = fingerprint.value();
}

bool CatalogSelection::wants(std::string_view command, std::string_view executable) const {
    const auto match = matches_.of(command, executable);
    if (match->daemon) {
        return true;
    }
    if (match->excluded) {
        return false;
    }
    return !match->entries.empty() ||
           std::any_of(userWatchers_.begin(), userWatchers_.end(),
                       [&](const KnownWatcher& watcher) { return match->matches(watcher); });
}

} // namespace framewell
