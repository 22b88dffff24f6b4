#pragma once

#include "CulpritFinding.h"
#include "DisplayIssue.h"
#include "WatchSeverity.h"

#include <chrono>
#include <string>
#include <vector>

namespace framewell {

class DateFormatter;

// The result of one scan; replaced as a whole, so it has no equality of its own.
struct DiagnosticSnapshot {
    std::chrono::system_clock::time_point checkedAt;
    WatchSeverity overall;
    bool replaydActive;
    double replaydCPU;
    std::vector<CulpritFinding> activeFindings;
    std::vector<CulpritFinding> standbyFindings;
    std::vector<DisplayIssue> displayIssues;

    // The all-clear value an engine holds before its first scan completes.
    static DiagnosticSnapshot placeholder(std::chrono::system_clock::time_point createdAt);

    std::string summaryHeadline() const;
    std::string summarySubtext() const;
    // Lines joined by "\n", none after the last. Only the first line depends on `dates` (the user's
    // locale and time zone); everything else is fixed text, record text and locale-free numbers.
    std::string plainEnglishReport(const DateFormatter& dates) const;
};

} // namespace framewell
