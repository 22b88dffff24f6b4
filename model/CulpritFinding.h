#pragma once

#include "FileUrl.h"
#include "WatchSeverity.h"

#include <cstdint>
#include <optional>
#include <string>

namespace framewell {

// One running process that the catalog recognised as a screen-capture, screen-sharing or remote-desktop
// app. A plain aggregate: build it with designated initializers in field order, which reads like a
// labelled initializer and lets the compiler reject a missing or misplaced field under -Wextra.
struct CulpritFinding {
    std::string id; // name + "-" + decimal pid
    std::string name;
    std::string processName;
    std::optional<std::int32_t> pid;
    std::optional<std::string> bundleId;
    std::optional<FileUrl> appURL;
    double cpuPercent;
    std::string uptime;
    WatchSeverity severity;
    std::string headline;
    std::string plainExplanation;
    std::string fixHint;
    bool canQuit;

    bool operator==(const CulpritFinding&) const = default;
};

} // namespace framewell
