// The user's catalog file on arbitrary bytes: whatever it holds, the entries that come out are usable as
// the scan uses them and within the bounds, every problem is one line, and there are never more lines than
// the file has entries plus one; then a scan of a small table with those entries keeps one finding per
// name and never gives a finding for an excluded row.
#include "engine/CulpritScan.h"
#include "engine/UserCatalog.h"
#include "Require.h"
#include "services/simulated/SimulatedMachine.h"
#include "text/UnicodeText.h"

#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

namespace {

using namespace framewell;
using fuzz::require;

const std::string table = "    1   0.5  01:00 /usr/libexec/replayd\n"
                          "   20   3.0  01:00 /opt/vidcap/bin/vidcapd\n"
                          "   21   0.0  01:00 /opt/vidcap/bin/vidcap helper\n"
                          "   22   9.9  01:00 /applications/any.app/contents/macos/any\n";

void checkEntries(const UserCatalog& catalog) {
    require(catalog.entries.size() <= UserCatalog::maxEntries, "at most maxEntries entries");
    require(catalog.problems.size() <= UserCatalog::maxEntries + 1, "few problem lines");
    std::size_t fragments = 0;
    for (const KnownWatcher& entry : catalog.entries) {
        // Each control character became U+FFFD: three bytes for one.
        require(!text::isBlank(entry.displayName) && entry.displayName.size() <= 3 * UserCatalog::maxNameSize,
                "a name that shows");
        for (const std::string* shown : {&entry.displayName, &entry.explanation, &entry.fixHint}) {
            require(text::printable(*shown) == *shown, "names and texts stand in one line");
        }
        require(!entry.matchSubstrings.empty(), "an entry matches something");
        for (const std::string& fragment : entry.matchSubstrings) {
            require(!text::isBlank(fragment), "no fragment matches everything");
            require(text::lowercased(fragment) == fragment, "fragments are lower case, as commands are");
        }
        fragments += entry.matchSubstrings.size();
        require(std::isfinite(entry.activeCpuThreshold) && entry.activeCpuThreshold >= 0,
                "a usable threshold");
        require(entry.explanation.size() <= 3 * UserCatalog::maxTextSize &&
                    entry.fixHint.size() <= 3 * UserCatalog::maxTextSize,
                "bounded texts");
    }
    require(fragments <= UserCatalog::maxFragments, "at most maxFragments fragments in all");
    for (const std::string& line : catalog.problems) {
        require(!line.empty() && line.find_first_of("\r\n") == std::string::npos, "a problem is one line");
    }
}

void checkScan(const UserCatalog& catalog) {
    MachineFiles files;
    files.psOutput = table;
    auto machine = SimulatedMachine::fromFiles(std::move(files));
    const DiagnosticSnapshot snapshot =
        CulpritScan(machine->services(), [] { return std::chrono::system_clock::time_point(); })
            .scan({}, catalog.entries)
            .snapshot;
    std::set<std::string> names;
    for (const auto* list : {&snapshot.activeFindings, &snapshot.standbyFindings}) {
        for (const CulpritFinding& finding : *list) {
            require(names.insert(finding.name).second, "one finding per name");
            require(finding.pid != 21, "a helper never yields a finding");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const UserCatalog catalog =
        UserCatalog::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    checkEntries(catalog);
    checkScan(catalog);
    return 0;
}
