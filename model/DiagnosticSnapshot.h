#pragma once

#include "CulpritFinding.h"
#include "DisplayIssue.h"
#include "WatchSeverity.h"

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace framewell {

// Whether the scan could read the process table, on which the daemon's load and every app finding rest.
// A scan that could not read it found nothing because it could not look, which must never read as clear.
enum class ProcessTableState {
    read,
    unreadable, // ps could not start, printed no row that parses, or printed something that is not UTF-8
    notYetRead, // the placeholder before the first scan
};

// The result of one scan; replaced as a whole, so it has no equality of its own.
struct DiagnosticSnapshot {
    std::chrono::system_clock::time_point checkedAt;
    WatchSeverity overall;
    bool replaydActive;
    double replaydCPU;
    std::vector<CulpritFinding> activeFindings;
    std::vector<CulpritFinding> standbyFindings;
    std::vector<DisplayIssue> displayIssues;
    ProcessTableState processTable = ProcessTableState::read;

    // The value an engine holds before its first scan completes.
    static DiagnosticSnapshot placeholder(std::chrono::system_clock::time_point createdAt);

    std::string summaryHeadline() const;
    std::string summarySubtext() const;
    // How the report carries the texts that come from the machine (app names, uptimes): as they are, for
    // the clipboard and a file; or printable() for a terminal, where an escape sequence in an app's name
    // would act on the terminal and a line feed would start a line the scan never wrote.
    enum class RecordTexts { verbatim, printable };

    // Lines joined by "\n", none after the last. The first line carries `checkedDate`: checkedAt as the
    // caller formatted it in the user's locale and time zone (DateFormatter::mediumDateShortTime).
    // Everything else is fixed text, record text and locale-free numbers.
    std::string plainEnglishReport(std::string_view checkedDate,
                                   RecordTexts texts = RecordTexts::verbatim) const;

private:
    std::string daemonText() const;
};

} // namespace framewell
