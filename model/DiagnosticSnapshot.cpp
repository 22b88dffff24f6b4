#include "DiagnosticSnapshot.h"

#include "NumberText.h"
#include "services/DateFormatter.h"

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
    };
}

std::string DiagnosticSnapshot::summaryHeadline() const {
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

std::string DiagnosticSnapshot::plainEnglishReport(const DateFormatter& dates) const {
    std::string report = "Framewell Report (" + dates.mediumDateShortTime(checkedAt) + ")";
    auto line = [&report](const std::string& text) {
        report += '\n';
        report += text;
    };
    line("Status: " + summaryHeadline());
    line("macOS Screen Capture Daemon (replayd): " +
         (replaydActive ? "CPU activity (" + formatOneDecimal(replaydCPU) + "% CPU)" : std::string("Idle")));
    if (!activeFindings.empty()) {
        line("");
        line("Apps to check:");
        for (const auto& f : activeFindings) {
            line("- " + f.name + " (" + formatOneDecimal(f.cpuPercent) + "% CPU, up " + f.uptime +
                 "): " + f.plainExplanation);
        }
    }
    if (!displayIssues.empty()) {
        line("");
        line("Display & Cable Findings:");
        for (const auto& issue : displayIssues) {
            line("- " + issue.title + ": " + issue.detail);
        }
    }
    if (!standbyFindings.empty()) {
        line("");
        line("Other open helpers:");
        for (const auto& f : standbyFindings) {
            line("- " + f.name + " (" + formatOneDecimal(f.cpuPercent) + "% CPU)");
        }
    }
    return report;
}

} // namespace framewell
