/*
 * Keeps two constant tables of user-facing text, one worded for a Mac and one for a Linux desktop,
 * and hands out one of them by platform. Both tables fill the same struct, so code that builds a
 * headline or a report line names a field and never asks which platform it is on. That works only
 * while a field has the same number of "{}" slots, in the same order of meaning, in both tables,
 * since the caller passes one list of values for either. The tables are compile-time constants
 * made of string literals, so references to them and views into them stay valid for the whole run.
 */
#include "DiagnosisWords.h"

namespace framewell {

namespace {

// The design's texts, byte for byte; the texts of a scan that could not look are ours.
constexpr DiagnosisWords macWords{
    .clearHeadline = "No obvious Mac display issue found",
    .watchHeadline = "Check for screen sharing",
    .blockingHeadline = "Check your display setup",
    .checkingHeadline = "Checking\u2026",
    .appsUnreadHeadline = "Could not read the list of running apps",
    .appsAndDisplaysUnreadHeadline = "Could not read the list of running apps or the displays",
    .mirroringUnreadHeadline = "Could not check for display mirroring",
    .virtualUnreadHeadline = "Could not check for virtual displays",
    .displaysUnreadHeadline = "Could not check the displays",

    .clearSubtext = "This scan can\u2019t verify video frames or copy protection. If audio plays without a "
                    "picture, try the checks below.",
    .watchSubtext =
        "Check the macOS screen-sharing indicator. App activity alone cannot confirm a recording.",
    .blockingSubtext = "Try one directly connected display, then replay the same scene.",
    .checkingSubtext = "The first scan of this computer is still running.",
    .appsUnreadSentence =
        "The process list (ps) could not be read, so apps and the screen-capture daemon were not checked.",
    .appsUnreadNote = "Running apps could not be checked.",
    .mirroringUnreadSentence = "The display list could not be read, so mirroring was not checked.",
    .virtualUnreadSentence = "The system profiler (system_profiler) gave no report, so virtual, dummy and "
                             "wireless displays were not checked.",
    .displaysUnreadSentence = "Neither the display list nor the system profiler could be read, so mirroring "
                              "and virtual displays were not checked.",
    .mirroringUnreadNote = "Mirroring could not be checked.",
    .virtualUnreadNote = "Virtual displays could not be checked.",
    .displaysUnreadNote = "The displays could not be checked.",
    .retrySentence = "Framewell tries again every 5 seconds.",

    .reportTitle = "Framewell Report ({})",
    .statusLine = "Status: {}",
    .captureLine = "macOS Screen Capture Daemon (replayd): {}",
    .captureBusy = "CPU activity ({}% CPU)",
    .captureIdle = "Idle",
    .captureAppsUnread = "Not checked (could not read the list of running apps)",
    .captureNotYet = "Not checked yet",
    .captureNotChecked = "Not checked",
    .captureUnread = "Not checked (could not be read)",
    .castsNone = "No screen cast",
    .castsScreen = "Casting a screen to {}",
    .castsUnidentified = "Sending video that may be a screen to {}",
    .castsBoth = "Casting a screen to {}; sending video that may be a screen to {}",
    .castsAppsJoin = ", ",
    .castUnnamedApp = "an app without a name (pid {})",
    .castUnnamedAppWithoutPid = "an app without a name",
    .castsNoLibrary = "Not checked (the screen-cast service is not installed)",
    .castsUnreachable = "Not checked (the screen-cast service could not be reached)",
    .castsNoAnswer = "Not checked (the screen-cast service did not answer)",
    .mirroringUnreadLine = "Display mirroring: Not checked (could not read the display list)",
    .virtualUnreadLine = "Virtual or wireless displays: Not checked (system_profiler gave no report)",
    .activeHeading = "Apps to check:",
    .activeLine = "- {} ({}% CPU, up {}): {}",
    .displayHeading = "Display & Cable Findings:",
    .displayLine = "- {}: {}",
    .standbyHeading = "Other open helpers:",
    .standbyLine = "- {} ({}% CPU)",

    .activeFindingHeadline = "Check sharing status",
    .standbyFindingHeadline = "Open",
    .mirroringTitle = "Display Mirroring is turned on",
    .mirroringDetail =
        "Mirroring your screen (including to AirPlay, Sidecar, or a second monitor) often breaks "
        "HDCP copy protection and blacks out streaming video.",
    .virtualTitle = "Virtual or wireless display detected",
    .virtualDetail =
        "Turn off any virtual or wireless display temporarily and check whether the picture returns.",
};

// A Linux desktop: its own indicator, its own capture service (PipeWire's screen casts) and no system
// profiler, whose texts are there for completeness and never shown.
constexpr DiagnosisWords linuxWords{
    .clearHeadline = "No obvious display issue found",
    .watchHeadline = "Check for screen sharing",
    .blockingHeadline = "Check your display setup",
    .checkingHeadline = "Checking\u2026",
    .appsUnreadHeadline = "Could not read the list of running apps",
    .appsAndDisplaysUnreadHeadline = "Could not read the list of running apps or the displays",
    .mirroringUnreadHeadline = "Could not check for display mirroring",
    .virtualUnreadHeadline = "Could not check for virtual displays",
    .displaysUnreadHeadline = "Could not check the displays",

    .clearSubtext = "This scan can\u2019t verify video frames or copy protection. If audio plays without a "
                    "picture, try the checks below.",
    .watchSubtext = "Check your desktop\u2019s screen-sharing indicator. App activity alone cannot confirm a "
                    "recording.",
    .blockingSubtext = "Try one directly connected display, then replay the same scene.",
    .checkingSubtext = "The first scan of this computer is still running.",
    .appsUnreadSentence = "The list of running processes could not be read, so apps were not checked.",
    .appsUnreadNote = "Running apps could not be checked.",
    .mirroringUnreadSentence = "The display server gave no display list, so mirroring was not checked.",
    .virtualUnreadSentence =
        "The display report could not be read, so virtual and wireless displays were not checked.",
    .displaysUnreadSentence = "Neither the display list nor the display report could be read, so mirroring "
                              "and virtual displays were not checked.",
    .mirroringUnreadNote = "Mirroring could not be checked.",
    .virtualUnreadNote = "Virtual displays could not be checked.",
    .displaysUnreadNote = "The displays could not be checked.",
    .retrySentence = "Framewell tries again every 5 seconds.",

    .reportTitle = "Framewell Report ({})",
    .statusLine = "Status: {}",
    .captureLine = "Screen capture service (PipeWire): {}",
    .captureBusy = "CPU activity ({}% CPU)",
    .captureIdle = "Idle",
    .captureAppsUnread = "Not checked (could not read the list of running apps)",
    .captureNotYet = "Not checked yet",
    .captureNotChecked = "Not checked",
    .captureUnread = "Not checked (could not be read)",
    .castsNone = "No screen cast",
    .castsScreen = "Casting a screen to {}",
    .castsUnidentified = "Sending video that may be a screen to {}",
    .castsBoth = "Casting a screen to {}; sending video that may be a screen to {}",
    .castsAppsJoin = ", ",
    .castUnnamedApp = "an app without a name (pid {})",
    .castUnnamedAppWithoutPid = "an app without a name",
    .castsNoLibrary = "Not checked (PipeWire\u2019s library, libpipewire-0.3, is not installed)",
    .castsUnreachable = "Not checked (PipeWire could not be reached)",
    .castsNoAnswer = "Not checked (PipeWire did not answer)",
    .mirroringUnreadLine = "Display mirroring: Not checked (could not read the display list)",
    .virtualUnreadLine = "Virtual or wireless displays: Not checked (could not read the display report)",
    .activeHeading = "Apps to check:",
    .activeLine = "- {} ({}% CPU, up {}): {}",
    .displayHeading = "Display & Cable Findings:",
    .displayLine = "- {}: {}",
    .standbyHeading = "Other open helpers:",
    .standbyLine = "- {} ({}% CPU)",

    .activeFindingHeadline = "Check sharing status",
    .standbyFindingHeadline = "Open",
    .mirroringTitle = "Display Mirroring is turned on",
    .mirroringDetail = "Mirroring your screen (to a second monitor, a projector or a wireless display) often "
                       "breaks HDCP copy protection and blacks out streaming video.",
    .virtualTitle = "Virtual or wireless display detected",
    .virtualDetail =
        "Turn off any virtual or wireless display temporarily and check whether the picture returns.",
};

} // namespace

// A field that texts() leaves out makes the struct larger than the list.
static_assert(sizeof(DiagnosisWords) == DiagnosisWords::textCount * sizeof(std::string_view),
              "every text of DiagnosisWords is listed in texts() and counted in textCount");

// Copies the views of this table, not their characters, into an array in the order the fields are
// declared. It reads whichever table it is called on, so a check meant to hold for both platforms
// has to call it once on each table. For the two tables here the views point at string literals,
// so the array may outlive the reference it was made from. An entry's position carries no name: a
// caller that finds a bad text gets its index and its wording, and index 0 is clearHeadline while
// index 54 is virtualDetail.
std::array<std::string_view, DiagnosisWords::textCount> DiagnosisWords::texts() const {
    // The size check above compares the struct with textCount, not with this list. Adding a field
    // without raising textCount from 55 to 56 stops the build there. Once the count is raised, the
    // list needs its 56th entry too: an array initialised with fewer values than its size still
    // compiles and fills the rest with empty views, whereas one value too many does not compile.
    // An empty view at the end of the result therefore means an entry is missing here, not that a
    // table has a blank text.
    return {
        clearHeadline,
        watchHeadline,
        blockingHeadline,
        checkingHeadline,
        appsUnreadHeadline,
        appsAndDisplaysUnreadHeadline,
        mirroringUnreadHeadline,
        virtualUnreadHeadline,
        displaysUnreadHeadline,
        clearSubtext,
        watchSubtext,
        blockingSubtext,
        checkingSubtext,
        appsUnreadSentence,
        appsUnreadNote,
        mirroringUnreadSentence,
        virtualUnreadSentence,
        displaysUnreadSentence,
        mirroringUnreadNote,
        virtualUnreadNote,
        displaysUnreadNote,
        retrySentence,
        reportTitle,
        statusLine,
        captureLine,
        captureBusy,
        captureIdle,
        captureAppsUnread,
        captureNotYet,
        captureNotChecked,
        captureUnread,
        castsNone,
        castsScreen,
        castsUnidentified,
        castsBoth,
        castsAppsJoin,
        castUnnamedApp,
        castUnnamedAppWithoutPid,
        castsNoLibrary,
        castsUnreachable,
        castsNoAnswer,
        mirroringUnreadLine,
        virtualUnreadLine,
        activeHeading,
        activeLine,
        displayHeading,
        displayLine,
        standbyHeading,
        standbyLine,
        activeFindingHeadline,
        standbyFindingHeadline,
        mirroringTitle,
        mirroringDetail,
        virtualTitle,
        virtualDetail,
    };
}

// Returns a reference to one of the two constant tables, so nothing is copied and callers can look
// the words up again for each text they build, as DiagnosticSnapshot does through words(). The
// choice depends on the argument alone, not on the system the program was built for or runs on: a
// snapshot that carries Platform::linuxDesktop gets Linux wording even when it is made on a Mac.
// Two calls with the same platform give the same object.
const DiagnosisWords& DiagnosisWords::of(Platform platform) {
    // There is no default label, so compilers that warn about unhandled enumerators can point here
    // when Platform gains a value. Without an added case, such a value would leave the switch and
    // be given the Mac words.
    switch (platform) {
    case Platform::mac:
        // Leaves the switch for the return below it, which gives every path through the function a
        // result, even for a value that matches no case.
        break;
    case Platform::linuxDesktop:
        // The Linux table is reached through this case alone. Its texts about the system profiler
        // are filled in as well, so a caller may read any field without first asking whether the
        // check applies.
        return linuxWords;
    }
    // Reached for Platform::mac, and for any value the switch does not name. The fallback is a
    // complete table, so a caller never has to handle a missing one.
    return macWords;
}

} // namespace framewell
