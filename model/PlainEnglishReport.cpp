/*
 * Builds the plain-text report from a snapshot by appending to one string: title, status and
 * capture lines, a line for each unreadable display check, then the active, display and standby
 * sections, each left out when it has no entries. The status line reuses the summary headline, so
 * report and summary give the same verdict. The capture line is chosen by precedence: a cast
 * reading first, then the state of the capture service, then the process table and the daemon's
 * load.
 */
#include "DiagnosisWords.h"
#include "DiagnosticSnapshot.h"
#include "text/NumberText.h"
#include "text/TextPattern.h"
#include "text/UnicodeText.h"

namespace framewell {

namespace {

bool unread(CheckState state) {
    return state == CheckState::unreadable;
}

// What follows the last line. A Mac's report is the design's, which ends with its last line; elsewhere it
// ends as a text file does, so that the clipboard holds the bytes `--report` prints (which adds the line
// feed a Mac's report lacks).
constexpr PerPlatform<std::string_view> reportEnd{.mac = "", .linuxDesktop = "\n"};

} // namespace

std::string DiagnosticSnapshot::captureText(RecordTexts texts) const {
    const DiagnosisWords& w = words();
    // The casts come from their own service, whether or not the process table could be read.
    if (screenCasts) {
        // Empty both when no cast runs and when the service could not be asked; the check of
        // `problem` below tells the two apart.
        if (auto casting = screenCastText(texts)) {
            return *casting;
        }
        if (!screenCasts->problem) {
            return std::string(w.castsNone);
        }
        switch (*screenCasts->problem) {
        case ScreenCastsProblem::noLibrary:
            return std::string(w.castsNoLibrary);
        case ScreenCastsProblem::unreachable:
            return std::string(w.castsUnreachable);
        case ScreenCastsProblem::noAnswer:
            // Leaves the switch for the return after it, which gives the no-answer text.
            break;
        }
        return std::string(w.castsNoAnswer);
    }
    switch (captureService) {
    case CheckState::notChecked:
        return std::string(w.captureNotChecked);
    case CheckState::unreadable:
        // If the table was not read either, that is the wider cause, and the switch on
        // `processTable` below words it: both unreadable gives `captureAppsUnread`.
        if (processTable == ProcessTableState::read) {
            return std::string(w.captureUnread);
        }
        break;
    default:
        break;
    }
    switch (processTable) {
    case ProcessTableState::read:
        break;
    case ProcessTableState::unreadable:
        return std::string(w.captureAppsUnread);
    case ProcessTableState::notYetRead:
        return std::string(w.captureNotYet);
    }
    // Reached only with a table that was read, so the busy flag and the load rest on real data. A
    // load of 42.36 is written as 42.4.
    return captureDaemonBusy ? text::filled(w.captureBusy, {formatOneDecimal(captureDaemonCpu)})
                             : std::string(w.captureIdle);
}

std::string DiagnosticSnapshot::plainEnglishReport(std::string_view checkedDate, RecordTexts texts) const {
    const DiagnosisWords& w = words();
    // For texts that may come from the machine; fixed wording and numbers go in without it.
    auto record = [texts](const std::string& text) {
        return texts == RecordTexts::printable ? text::printable(text) : text;
    };
    std::string report = text::filled(w.reportTitle, {checkedDate});
    auto line = [&report](std::string_view text) {
        // The line feed goes before the text, so the report has none at its end until `reportEnd`
        // is added. An empty text makes a blank line: "T", "" and "H" become "T\n\nH".
        report += '\n';
        report += text;
    };
    // The headline can be a display issue's title, hence `record`. captureText() is given `texts`
    // and treats the app names itself.
    line(text::filled(w.statusLine, {record(summaryHeadline())}));
    line(text::filled(w.captureLine, {captureText(texts)}));
    // Two separate tests, so both lines appear when both checks failed, even if the headline
    // already says so.
    if (unread(displayList)) {
        line(w.mirroringUnreadLine);
    }
    if (unread(systemProfiler)) {
        line(w.virtualUnreadLine);
    }
    if (!activeFindings.empty()) {
        line("");
        line(w.activeHeading);
        for (const auto& f : activeFindings) {
            line(text::filled(w.activeLine, {record(f.name), formatOneDecimal(f.cpuPercent), record(f.uptime),
                                             record(f.plainExplanation)}));
        }
    }
    if (!displayIssues.empty()) {
        line("");
        line(w.displayHeading);
        for (const auto& issue : displayIssues) {
            line(text::filled(w.displayLine, {record(issue.title), record(issue.detail)}));
        }
    }
    if (!standbyFindings.empty()) {
        line("");
        line(w.standbyHeading);
        for (const auto& f : standbyFindings) {
            line(text::filled(w.standbyLine, {record(f.name), formatOneDecimal(f.cpuPercent)}));
        }
    }
    // Appended directly, since `line` would put a line feed in front on every platform.
    report += reportEnd[platform];
    return report;
}

} // namespace framewell
