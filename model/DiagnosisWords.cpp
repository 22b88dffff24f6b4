#include "DiagnosisWords.h"

#include "WordTables.h"

namespace framewell {

namespace {

// Each text is written once: in `shared` when every platform says it alike, else in each platform's own
// table (which gives nothing else); the asserts below keep it so. A Mac has the design's texts byte for
// byte; the texts of a scan that could not look, and of the screen casts, are ours.
//
// A text that every platform says alike: its field in DiagnosisWords.h and in `fields` below, its words
// in `shared`. A text that differs: its field in both places, and its words in every platform's table
// (macWords, linuxWords), none in `shared`. A text that later comes to differ moves out of `shared` into
// every platform's table; one that comes to be alike moves the other way. Each table keeps the fields'
// order, as designated initializers must.

constexpr WordTables<DiagnosisWords, DiagnosisWords::textCount>::Fields fields{
    &DiagnosisWords::clearHeadline,
    &DiagnosisWords::watchHeadline,
    &DiagnosisWords::blockingHeadline,
    &DiagnosisWords::checkingHeadline,
    &DiagnosisWords::appsUnreadHeadline,
    &DiagnosisWords::appsAndDisplaysUnreadHeadline,
    &DiagnosisWords::mirroringUnreadHeadline,
    &DiagnosisWords::virtualUnreadHeadline,
    &DiagnosisWords::displaysUnreadHeadline,
    &DiagnosisWords::clearSubtext,
    &DiagnosisWords::watchSubtext,
    &DiagnosisWords::blockingSubtext,
    &DiagnosisWords::checkingSubtext,
    &DiagnosisWords::appsUnreadSentence,
    &DiagnosisWords::appsUnreadNote,
    &DiagnosisWords::mirroringUnreadSentence,
    &DiagnosisWords::virtualUnreadSentence,
    &DiagnosisWords::displaysUnreadSentence,
    &DiagnosisWords::mirroringUnreadNote,
    &DiagnosisWords::virtualUnreadNote,
    &DiagnosisWords::displaysUnreadNote,
    &DiagnosisWords::retrySentence,
    &DiagnosisWords::reportTitle,
    &DiagnosisWords::statusLine,
    &DiagnosisWords::captureLine,
    &DiagnosisWords::captureBusy,
    &DiagnosisWords::captureIdle,
    &DiagnosisWords::captureAppsUnread,
    &DiagnosisWords::captureNotYet,
    &DiagnosisWords::captureNotChecked,
    &DiagnosisWords::captureUnread,
    &DiagnosisWords::castsNone,
    &DiagnosisWords::castsScreen,
    &DiagnosisWords::castsUnidentified,
    &DiagnosisWords::castsBoth,
    &DiagnosisWords::castsAppsJoin,
    &DiagnosisWords::castUnnamedApp,
    &DiagnosisWords::castUnnamedAppWithoutPid,
    &DiagnosisWords::castsNoLibrary,
    &DiagnosisWords::castsUnreachable,
    &DiagnosisWords::castsNoAnswer,
    &DiagnosisWords::mirroringUnreadLine,
    &DiagnosisWords::virtualUnreadLine,
    &DiagnosisWords::activeHeading,
    &DiagnosisWords::activeLine,
    &DiagnosisWords::displayHeading,
    &DiagnosisWords::displayLine,
    &DiagnosisWords::standbyHeading,
    &DiagnosisWords::standbyLine,
    &DiagnosisWords::activeFindingHeadline,
    &DiagnosisWords::standbyFindingHeadline,
    &DiagnosisWords::mirroringTitle,
    &DiagnosisWords::mirroringDetail,
    &DiagnosisWords::virtualTitle,
    &DiagnosisWords::virtualDetail,
    &DiagnosisWords::barCheckText,
    &DiagnosisWords::barUncheckedText,
    &DiagnosisWords::barTooltipLine,
};

// The tables leave out fields on purpose: a field left out gives no text (WordTables).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

constexpr DiagnosisWords shared{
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
    .blockingSubtext = "Try one directly connected display, then replay the same scene.",
    .checkingSubtext = "The first scan of this computer is still running.",
    .appsUnreadNote = "Running apps could not be checked.",
    .mirroringUnreadNote = "Mirroring could not be checked.",
    .virtualUnreadNote = "Virtual displays could not be checked.",
    .displaysUnreadNote = "The displays could not be checked.",
    .retrySentence = "Framewell tries again every 5 seconds.",

    .reportTitle = "Framewell Report ({})",
    .statusLine = "Status: {}",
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
    .mirroringUnreadLine = "Display mirroring: Not checked (could not read the display list)",
    .activeHeading = "Apps to check:",
    .activeLine = "- {} ({}% CPU, up {}): {}",
    .displayHeading = "Display & Cable Findings:",
    .displayLine = "- {}: {}",
    .standbyHeading = "Other open helpers:",
    .standbyLine = "- {} ({}% CPU)",

    .activeFindingHeadline = "Check sharing status",
    .standbyFindingHeadline = "Open",
    .mirroringTitle = "Display Mirroring is turned on",
    .virtualTitle = "Virtual or wireless display detected",
    .virtualDetail =
        "Turn off any virtual or wireless display temporarily and check whether the picture returns.",

    .barCheckText = "check",
    .barUncheckedText = "not checked",
    .barTooltipLine = "{}: {}",
};

constexpr DiagnosisWords macWords{
    .clearHeadline = "No obvious Mac display issue found",

    .watchSubtext =
        "Check the macOS screen-sharing indicator. App activity alone cannot confirm a recording.",
    .appsUnreadSentence =
        "The process list (ps) could not be read, so apps and the screen-capture daemon were not checked.",
    .mirroringUnreadSentence = "The display list could not be read, so mirroring was not checked.",
    .virtualUnreadSentence = "The system profiler (system_profiler) gave no report, so virtual, dummy and "
                             "wireless displays were not checked.",
    .displaysUnreadSentence = "Neither the display list nor the system profiler could be read, so mirroring "
                              "and virtual displays were not checked.",

    .captureLine = "macOS Screen Capture Daemon (replayd): {}",
    // A Mac has no cast service: these three are never shown there.
    .castsNoLibrary = "Not checked (the screen-cast service is not installed)",
    .castsUnreachable = "Not checked (the screen-cast service could not be reached)",
    .castsNoAnswer = "Not checked (the screen-cast service did not answer)",
    .virtualUnreadLine = "Virtual or wireless displays: Not checked (system_profiler gave no report)",

    .mirroringDetail =
        "Mirroring your screen (including to AirPlay, Sidecar, or a second monitor) often breaks "
        "HDCP copy protection and blacks out streaming video.",
};

// A Linux desktop: its own indicator, its own capture service (PipeWire's screen casts) and no system
// profiler, whose texts are there for completeness and never shown.
constexpr DiagnosisWords linuxWords{
    .clearHeadline = "No obvious display issue found",

    .watchSubtext = "Check your desktop\u2019s screen-sharing indicator. App activity alone cannot confirm a "
                    "recording.",
    .appsUnreadSentence = "The list of running processes could not be read, so apps were not checked.",
    .mirroringUnreadSentence = "The display server gave no display list, so mirroring was not checked.",
    .virtualUnreadSentence =
        "The display report could not be read, so virtual and wireless displays were not checked.",
    .displaysUnreadSentence = "Neither the display list nor the display report could be read, so mirroring "
                              "and virtual displays were not checked.",

    .captureLine = "Screen capture service (PipeWire): {}",
    .castsNoLibrary = "Not checked (PipeWire\u2019s library, libpipewire-0.3, is not installed)",
    .castsUnreachable = "Not checked (PipeWire could not be reached)",
    .castsNoAnswer = "Not checked (PipeWire did not answer)",
    .virtualUnreadLine = "Virtual or wireless displays: Not checked (could not read the display report)",

    .mirroringDetail = "Mirroring your screen (to a second monitor, a projector or a wireless display) often "
                       "breaks HDCP copy protection and blacks out streaming video.",
};

#pragma GCC diagnostic pop

constexpr WordTables<DiagnosisWords, DiagnosisWords::textCount> tables{
    .fields = fields,
    .shared = shared,
    .own = {.mac = macWords, .linuxDesktop = linuxWords},
};
static_assert(EachTextOnce<tables>::holds);

constexpr PerPlatform<DiagnosisWords> byPlatform = tables.merged();

} // namespace

// A field that `fields` leaves out makes the struct larger than the list.
static_assert(sizeof(DiagnosisWords) == DiagnosisWords::textCount * sizeof(std::string_view),
              "every text of DiagnosisWords is listed in `fields` and counted in textCount");

std::array<std::string_view, DiagnosisWords::textCount> DiagnosisWords::texts() const {
    std::array<std::string_view, textCount> all;
    for (std::size_t i = 0; i < textCount; ++i) {
        all[i] = this->*fields[i];
    }
    return all;
}

const DiagnosisWords& DiagnosisWords::of(Platform platform) {
    return byPlatform[platform];
}

} // namespace framewell
