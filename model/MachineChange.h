#pragma once

#include <chrono>
#include <string>

namespace framewell {

// One change of the machine between two consecutive scans, stamped with the time of the scan that saw it.
struct MachineChange {
    enum class Kind {
        verdictChanged,       // subject: the headline before; detail: the headline after
        findingAppeared,      // subject: the finding's name; detail: its headline now
        findingLeft,          // subject: the finding's name
        findingBecameActive,  // subject: the finding's name
        findingBecameStandby, // subject: the finding's name
        displayIssueAppeared, // subject: the issue's id; detail: its title
        displayIssueCleared,  // subject: the issue's id; detail: its title
        daemonBecameBusy,     // detail: the daemon's %CPU, one decimal
        daemonBecameIdle,
        processTableUnreadable,
        processTableReadAgain,
        displayListUnreadable,
        displayListReadAgain,
        systemProfilerUnreadable,
        systemProfilerReadAgain,
        screenCastStarted, // subject: the app as the report names it; detail: "screen" or "unidentified"
        screenCastEnded,   // the same
    };

    std::chrono::system_clock::time_point seenAt;
    Kind kind;
    std::string subject;
    std::string detail;

    bool operator==(const MachineChange&) const = default;
};

} // namespace framewell
