#pragma once

#include "model/CulpritFinding.h"
#include "services/NameCollation.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace framewell {

// Lists of names in the order the user reads them (NameCollation): the collation given, or without one
// the caseless order every platform has (text::compareCaseless). Any thread.
class NameOrder {
public:
    explicit NameOrder(std::shared_ptr<const NameCollation> collation = nullptr);

    // `findings`, already in their rank (higher severity, then higher CPU), with each run of equal rank in
    // the order of its names; nothing else moves. Idle apps share a CPU of 0.0, and a person looks for
    // "vokoscreenNG" before "Zoom".
    void orderTies(std::vector<CulpritFinding>& findings) const;
    std::vector<std::string> sorted(const std::set<std::string>& names) const;

private:
    NameCollation::Compare comparison() const;

    std::shared_ptr<const NameCollation> collation_;
};

} // namespace framewell
