#pragma once

#include "WatchSeverity.h"

#include <string>

namespace framewell {

// One display or cable condition that breaks copy protection.
struct DisplayIssue {
    std::string id; // "display-mirror" or "display-virtual"
    std::string title;
    std::string detail;
    WatchSeverity severity;

    bool operator==(const DisplayIssue&) const = default;
};

} // namespace framewell
