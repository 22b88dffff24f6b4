#pragma once

#include "InterfaceWords.h"
#include "model/MachineChange.h"

#include <deque>
#include <string>
#include <vector>

namespace framewell {

class DateFormatter;

// One line of the "Recent changes" group: the scan's time in the user's locale, and what changed, in the
// words the cards and the status card use, of the machine's platform.
struct RecentChangeRow {
    std::string time;
    std::string text;

    bool operator==(const RecentChangeRow&) const = default;
};

std::string recentChangeText(const MachineChange& change, const InterfaceWords& words);

// The rows in the order given (the engine keeps them newest first), each at its scan's short time, or
// with seconds where scans of one minute would otherwise read alike.
std::vector<RecentChangeRow> recentChangeRows(const std::deque<MachineChange>& changes,
                                              const DateFormatter& dates, const InterfaceWords& words);

} // namespace framewell
