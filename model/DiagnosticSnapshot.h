#pragma once

#include "CheckState.h"
#include "CulpritFinding.h"
#include "DisplayIssue.h"
#include "Platform.h"
#include "ScreenCast.h"
#include "WatchSeverity.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace framewell {

struct DiagnosisWords;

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
    bool captureDaemonBusy;
    double captureDaemonCpu;
    std::vector<CulpritFinding> activeFindings;
    std::vector<CulpritFinding> standbyFindings;
    std::vector<DisplayIssue> displayIssues;
    ProcessTableState processTable = ProcessTableState::read;
    // The machine's platform: which checks applied to it, and whose words its texts are in.
    Platform platform = Platform::mac;
    // The capture service: a Mac's replayd, its load read from the process table (unreadable with it); a
    // Linux desktop's screen casts, read from the cast service: notChecked when there is no cast service
    // to ask (PipeWire is not installed, or not running), unreadable when it did not answer.
    CheckState captureService = CheckState::read;
    // Mirroring, from the active display list; applies to every machine.
    CheckState displayList = CheckState::read;
    // Virtual and wireless displays, from system_profiler's display report: a Mac's; notApplicable on Linux.
    CheckState systemProfiler = CheckState::read;
    // What the cast service said, on a machine that has one (none: a Mac, or the placeholder): the casts
    // running, each app under the name the scan knows it by (its running application's, or its catalog
    // entry's, when the pid is one it recognised), or why it could not look. A cast makes the verdict
    // at least watch.
    std::optional<ScreenCastsReading> screenCasts = std::nullopt;

    // The value an engine holds before its first scan completes.
    static DiagnosticSnapshot placeholder(std::chrono::system_clock::time_point createdAt,
                                          Platform platform = Platform::mac);

    // The texts below are in the words of `platform` (DiagnosisWords::of).
    const DiagnosisWords& words() const;

    std::string summaryHeadline() const;
    std::string summarySubtext() const;
    // What a reader of the headline alone (the tray's tooltip) must also be told: which display checks
    // could not run, when the headline does not say so already. Empty in every other case.
    std::string summaryNote() const;
    // The headline tells that the process table could not be read (or was not yet), rather than what the
    // scan found.
    bool headlineTellsAppsUnread() const;
    // The headline tells which display checks could not run.
    bool headlineTellsDisplaysUnread() const;
    // How the report carries the texts that come from the machine (app names, uptimes): as they are, for
    // the clipboard and a file; or printable() for a terminal, where an escape sequence in an app's name
    // would act on the terminal and a line feed would start a line the scan never wrote.
    enum class RecordTexts { verbatim, printable };

    // The plain-text report (PlainEnglishReport.cpp): lines joined by "\n"; after the last, nothing on a
    // Mac (the design's text) and "\n" elsewhere (a text file's end). The clipboard gets it as it is, and
    // `--report` prints it with a final line feed where it has none. The first line carries `checkedDate`:
    // checkedAt as the caller formatted it in the user's locale and time zone
    // (DateFormatter::mediumDateShortTime). Everything else is fixed text, record text and locale-free
    // numbers. A display check that could not run has a line of its own after the capture line; a normal
    // scan's report has none.
    std::string plainEnglishReport(std::string_view checkedDate,
                                   RecordTexts texts = RecordTexts::verbatim) const;
    // The casts running, in a line ("Casting a screen to OBS Studio"); nothing while none runs.
    std::optional<std::string> screenCastText(RecordTexts texts = RecordTexts::verbatim) const;
    // How a cast's app is named in the words of `words`: its name, or that it has none.
    static std::string castApp(const ScreenCast& cast, const DiagnosisWords& words);

private:
    // What the report's capture line says after its label: the daemon's load, or the screen casts.
    std::string captureText(RecordTexts texts) const;
    // Which display checks could not run, as the one of the three texts given that says so: empty when
    // every display check that applies to the machine could run.
    std::string_view displaysUnread(std::string_view mirroring, std::string_view virtualDisplays,
                                    std::string_view both) const;
};

} // namespace framewell
