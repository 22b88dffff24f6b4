#pragma once

#include "WatcherCatalog.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace framewell {

// Catalog entries of the user's own, from the text of a watchers.json: a JSON array of objects with
// "displayName", "matchSubstrings", "activeCpuThreshold", optionally "alwaysLikelyWhenReplaydActive"
// (false when absent or null), "plainExplanation" and "fixHint". Fragments are lower-cased here, the way
// the scan lower-cases commands.
//
// Nothing in the text can stop the rest from working: an entry that is not usable is left out with one
// line saying why, and a text that is not such an array gives no entries and one line. The bounds keep
// the cost small: a scan tests nearly every row against every fragment of the user's (each fragment
// costs about 15 µs on a table of 400 rows), and the messages stay few.
struct UserCatalog {
    static constexpr int maxDepth = 32;                 // of arrays and objects; valid entries need 2
    static constexpr std::size_t maxEntries = 100;      // later ones are not looked at
    static constexpr std::size_t maxFragments = 256;    // in all entries together
    static constexpr std::size_t maxFragmentSize = 256; // bytes, as written
    static constexpr std::size_t maxNameSize = 200;     // bytes
    static constexpr std::size_t maxTextSize = 2000;    // bytes, for the explanation and the fix hint

    std::vector<KnownWatcher> entries; // the usable ones, in the file's order
    // One line for each problem, without the file's name: "entry 2 (\"Vidcap\"): \"activeCpuThreshold\"
    // must be a number of 0 or more (%CPU); this entry is not used". At most maxEntries + 1 lines.
    std::vector<std::string> problems;

    // Blank text holds no entries and no problem: a file made with touch is empty, not damaged.
    static UserCatalog parse(std::string_view json);
};

} // namespace framewell
