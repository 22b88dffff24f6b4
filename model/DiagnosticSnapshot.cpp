#include "DiagnosticSnapshot.h"

#include "text/NumberText.h"
#include "text/UnicodeText.h"

namespace framewell {

DiagnosticSnapshot DiagnosticSnapshot::placeholder(std::chrono::system_clock::time_point createdAt) {
    return DiagnosticSnapshot{
        .checkedAt = createdAt,
        .overall = WatchSeverity::clear,
        .replaydActive = false,
        .replaydCPU = 0,
        .activeFindings = {},
        .standbyFindings = {},
        .displayIssues = {},
        .processTable = ProcessTableState::notYetRead,
    };
}

std::string DiagnosticSnapshot::summaryHeadline() const {
    if (overall != WatchSeverity::blocking) {
        if (processTable == ProcessTableState::unreadable) {
            return "Could not read the list of running apps";
        }
        if (processTable == ProcessTableState::notYetRead) {
            return "Checking\u2026";
        }
    }
    switch (overall) {
    case WatchSeverity::clear:
        return "No obvious Mac display issue found";
    case WatchSeverity::watch:
        return "Check for screen sharing";
    case WatchSeverity::blocking:
        break;
    }
    return displayIssues.empty() ? "Check your display setup" : displayIssues.front().title;
}

std::string DiagnosticSnapshot::summarySubtext() const {
    if (processTable == ProcessTableState::unreadable) {
        if (overall == WatchSeverity::blocking) {
            return "Try one directly connected display, then replay the same scene. Running apps could not be "
                   "checked.";
        }
        return "The process list (ps) could not be read, so apps and the screen-capture daemon were not "
               "checked. Framewell tries again every 5 seconds.";
    }
    if (processTable == ProcessTableState::notYetRead && overall != WatchSeverity::blocking) {
        return "The first scan of this computer is still running.";
    }
    switch (overall) {
    case WatchSeverity::clear:
        return "This scan can\u2019t verify video frames or copy protection. If audio plays without a picture, "
               "try the checks below.";
    case WatchSeverity::watch:
        return "Check the macOS screen-sharing indicator. App activity alone cannot confirm a recording.";
    case WatchSeverity::blocking:
        break;
    }
    return "Try one directly connected display, then replay the same scene.";
}

std::string DiagnosticSnapshot::daemonText() const {
    switch (processTable) {
    case ProcessTableState::read:
        break;
    case ProcessTableState::unreadable:
        return "Not checked (could not read the list of running apps)";
    case ProcessTableState::notYetRead:
        return "Not checked yet";
    }
    return replaydActive ? "CPU activity (" + formatOneDecimal(replaydCPU) + "% CPU)" : "Idle";
}

std::string DiagnosticSnapshot::plainEnglishReport(std::string_view checkedDate, RecordTexts texts) const {
    auto record = [texts](const std::string& text) {
        return texts == RecordTexts::printable ? text::printable(text) : text;
    };
    std::string report = "Framewell Report (";
    report += checkedDate;
    report += ')';
    auto line = [&report](const std::string& text) {
        report += '\n';
        report += text;
    };
    line("Status: " + record(summaryHeadline()));
    line("macOS Screen Capture Daemon (replayd): " + daemonText());
    if (!activeFindings.empty()) {
        line("");
        line("Apps to check:");
        for (const auto& f : activeFindings) {
            line("- " + record(f.name) + " (" + formatOneDecimal(f.cpuPercent) + "% CPU, up " +
                 record(f.uptime) + "): " + record(f.plainExplanation));
        }
    }
    if (!displayIssues.empty()) {
        line("");
        line("Display & Cable Findings:");
        for (const auto& issue : displayIssues) {
            line("- " + record(issue.title) + ": " + record(issue.detail));
        }
    }
    if (!standbyFindings.empty()) {
        line("");
        line("Other open helpers:");
        for (const auto& f : standbyFindings) {
            line("- " + record(f.name) + " (" + formatOneDecimal(f.cpuPercent) + "% CPU)");
        }
    }
    return report;
}

} // namespace framewell
