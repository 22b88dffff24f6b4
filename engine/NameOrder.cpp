/*
 * Sorts names with one comparison function, fetched anew for each call from the collation or the
 * caseless fallback: tied findings are reordered in place, run by run, while a set of names is
 * copied into a new list.
 */
#include "NameOrder.h"

#include "text/UnicodeText.h"

#include <algorithm>

namespace framewell {

NameOrder::NameOrder(std::shared_ptr<const NameCollation> collation) : collation_(std::move(collation)) {
}

NameCollation::Compare NameOrder::comparison() const {
    return collation_ ? collation_->comparison() : NameCollation::Compare(&text::compareCaseless);
}

void NameOrder::orderTies(std::vector<CulpritFinding>& findings) const {
    // CPU is compared exactly, so 1.5 and 1.6 are different ranks and their names never meet.
    auto sameRank = [](const CulpritFinding& a, const CulpritFinding& b) {
        return a.severity == b.severity && a.cpuPercent == b.cpuPercent;
    };
    NameCollation::Compare compare; // made on the first tie: most scans have none
    for (auto run = findings.begin(); run != findings.end();) {
        // With equal severities and CPUs 3.0, 0.0, 0.0, the first run has one finding and is
        // skipped; the second has two and is sorted.
        auto end =
            std::find_if_not(run, findings.end(), [&](const CulpritFinding& f) { return sameRank(f, *run); });
        if (end - run > 1) {
            if (!compare) {
                compare = comparison();
            }
            // Names alike to the rules keep the order they came in.
            std::stable_sort(run, end, [&compare](const CulpritFinding& a, const CulpritFinding& b) {
                return compare(a.name, b.name) < 0;
            });
        }
        run = end;
    }
}

std::vector<std::string> NameOrder::sorted(const std::set<std::string>& names) const {
    std::vector<std::string> list(names.begin(), names.end());
    if (list.size() > 1) {
        NameCollation::Compare compare = comparison();
        // Names that compare equal stay in the set's byte order.
        std::stable_sort(list.begin(), list.end(), [&compare](const std::string& a, const std::string& b) {
            return compare(a, b) < 0;
        });
    }
    return list;
}

} // namespace framewell
