#include "InterfaceWords.h"

#include "model/WordTables.h"

namespace framewell {

namespace {

// Each text is written once: in `shared` when every platform says it alike, else in each platform's own
// table (which gives nothing else); the asserts below keep it so. A Mac has the design's texts byte for
// byte; the lines of Recent changes, the texts of a scan that could not look, what the tray's count counts,
// a quit under way, the muted apps' group, the tray's menu and its notices, the About box, the first-run
// hint and the notifications of what starts capturing are ours.
//
// A text that every platform says alike: its field in InterfaceWords.h and in `fields` below, its words
// in `shared`. A text that differs: its field in both places, and its words in every platform's table
// (macWords, linuxWords), none in `shared`. A text that later comes to differ moves out of `shared` into
// every platform's table; one that comes to be alike moves the other way. Each table keeps the fields'
// order, as designated initializers must.

constexpr WordTables<InterfaceWords, InterfaceWords::textCount>::Fields fields{
    &InterfaceWords::headerTitle,
    &InterfaceWords::localBadge,
    &InterfaceWords::refreshTooltip,
    &InterfaceWords::captureActivity,
    &InterfaceWords::trayName,
    &InterfaceWords::countMeaning,
    &InterfaceWords::countJoin,
    &InterfaceWords::countDisplayProblem,
    &InterfaceWords::countDisplayProblems,
    &InterfaceWords::countAppToCheck,
    &InterfaceWords::countAppsToCheck,
    &InterfaceWords::castsNoLibraryNote,
    &InterfaceWords::castsUnreachableNote,
    &InterfaceWords::castsNoAnswerNote,
    &InterfaceWords::appsSection,
    &InterfaceWords::displaySection,
    &InterfaceWords::quitApp,
    &InterfaceWords::forceQuitApp,
    &InterfaceWords::quittingApp,
    &InterfaceWords::fixLine,
    &InterfaceWords::revealTitle,
    &InterfaceWords::muteTitle,
    &InterfaceWords::muteTooltip,
    &InterfaceWords::standbyGroup,
    &InterfaceWords::standbyStatus,
    &InterfaceWords::standbyQuit,
    &InterfaceWords::standbyQuitting,
    &InterfaceWords::standbyForceQuit,
    &InterfaceWords::mutedGroup,
    &InterfaceWords::unmuteOne,
    &InterfaceWords::unmuteOneName,
    &InterfaceWords::tipsLabel,
    &InterfaceWords::tip1Title,
    &InterfaceWords::tip1Body,
    &InterfaceWords::tip2Title,
    &InterfaceWords::tip2Body,
    &InterfaceWords::tip3Title,
    &InterfaceWords::tip3Body,
    &InterfaceWords::recentLabel,
    &InterfaceWords::recentNothingYet,
    &InterfaceWords::quietLabel,
    &InterfaceWords::launchLabel,
    &InterfaceWords::unmuteAll,
    &InterfaceWords::copyReport,
    &InterfaceWords::copied,
    &InterfaceWords::quitFramewell,
    &InterfaceWords::changeVerdict,
    &InterfaceWords::changeStarted,
    &InterfaceWords::changeQuit,
    &InterfaceWords::changeActive,
    &InterfaceWords::changeIdle,
    &InterfaceWords::changeMirroringOn,
    &InterfaceWords::changeMirroringOff,
    &InterfaceWords::changeVirtualCleared,
    &InterfaceWords::changeIssueCleared,
    &InterfaceWords::changeDaemonBusy,
    &InterfaceWords::changeDaemonIdle,
    &InterfaceWords::changeAppsUnread,
    &InterfaceWords::changeAppsReadAgain,
    &InterfaceWords::changeDisplayListUnread,
    &InterfaceWords::changeDisplayListReadAgain,
    &InterfaceWords::changeProfilerUnread,
    &InterfaceWords::changeProfilerReadAgain,
    &InterfaceWords::changeCastStarted,
    &InterfaceWords::changeCastEnded,
    &InterfaceWords::changeVideoStarted,
    &InterfaceWords::changeVideoEnded,
    &InterfaceWords::menuOpen,
    &InterfaceWords::menuCheckNow,
    &InterfaceWords::menuCopyReport,
    &InterfaceWords::menuAbout,
    &InterfaceWords::menuQuit,
    &InterfaceWords::copiedNotice,
    &InterfaceWords::copiedNoticeBody,
    &InterfaceWords::copyFailedNotice,
    &InterfaceWords::copyFailedNoticeBody,
    &InterfaceWords::aboutTitle,
    &InterfaceWords::aboutName,
    &InterfaceWords::aboutVersion,
    &InterfaceWords::aboutReads,
    &InterfaceWords::aboutPrivacy,
    &InterfaceWords::hintTitle,
    &InterfaceWords::hintBody,
    &InterfaceWords::hintKeepShown,
    &InterfaceWords::hintDismiss,
    &InterfaceWords::menuNotify,
    &InterfaceWords::noticeLine,
    &InterfaceWords::noticeMute,
};

// The tables leave out fields on purpose: a field left out gives no text (WordTables).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

constexpr InterfaceWords shared{
    .headerTitle = "FRAMEWELL",
    .localBadge = "100% local",
    .refreshTooltip = "Scan again now",
    .captureActivity = "Screen capture service activity ({}% CPU)",
    .trayName = "Framewell: {}",
    .countMeaning = "{} on the icon: {}",
    .countJoin = " and ",
    .countDisplayProblem = "1 display problem",
    .countDisplayProblems = "{} display problems",
    .countAppToCheck = "1 app to check",
    .countAppsToCheck = "{} apps to check",

    .appsSection = "APPS TO CHECK",
    .displaySection = "DISPLAY & CABLE",
    .quitApp = "Quit {}",
    .forceQuitApp = "Force Quit {}",
    .quittingApp = "Quitting {}\u2026",
    .fixLine = "Fix: {}",
    .muteTitle = "Mute",
    .muteTooltip = "Ignore this app in future alerts",
    .standbyGroup = "Other open helpers ({})",
    .standbyStatus = "Capture status unknown",
    .standbyQuit = "Quit",
    .standbyQuitting = "Quitting\u2026",
    .standbyForceQuit = "Force Quit",
    .mutedGroup = "Muted apps ({})",
    .unmuteOne = "Unmute",
    .unmuteOneName = "Unmute {}",
    .tipsLabel = "Still seeing a black video?",
    .tip1Body = "Stop any active sharing or recording. Replay the same scene. Leave unrelated apps running.",
    .recentLabel = "Recent changes",
    .recentNothingYet = "Nothing has changed since Framewell started.",

    .launchLabel = "Launch at login",
    .unmuteAll = "Unmute ({})",
    .copyReport = "Copy report",
    .copied = "Copied!",
    .quitFramewell = "Quit",

    .changeVerdict = "{} \u2192 {}",
    .changeStarted = "{} started",
    .changeQuit = "{} quit",
    .changeActive = "{} became active",
    .changeIdle = "{} went idle",
    .changeMirroringOn = "Display Mirroring turned on",
    .changeMirroringOff = "Display Mirroring turned off",
    .changeVirtualCleared = "Virtual or wireless display no longer detected",
    .changeIssueCleared = "{}: cleared",
    .changeAppsUnread = "Could not read the list of running apps",
    .changeAppsReadAgain = "The list of running apps could be read again",
    .changeDisplayListUnread = "Could not read the display list",
    .changeDisplayListReadAgain = "The display list could be read again",
    .changeCastStarted = "Screen cast to {} started",
    .changeCastEnded = "Screen cast to {} ended",
    .changeVideoStarted = "Video that may be a screen cast to {} started",
    .changeVideoEnded = "Video that may be a screen cast to {} ended",

    .menuOpen = "Open Framewell",
    .menuCheckNow = "Check now",
    .menuCopyReport = "Copy report",
    .menuAbout = "About Framewell",
    .menuQuit = "Quit Framewell",
    .copiedNotice = "Report copied",
    .copiedNoticeBody = "The plain-text report is on the clipboard, ready to paste.",
    .copyFailedNotice = "Report not copied",
    .copyFailedNoticeBody = "The clipboard did not take the report. Try Copy report again.",
    .aboutTitle = "About Framewell",
    .aboutName = "Framewell",
    .aboutVersion = "Version {}",
    .aboutPrivacy = "It never opens a network connection: what it reads stays on this computer.",
    .hintKeepShown = "Always Show Icon",
    .hintDismiss = "OK",

    .menuNotify = "Notify me when something starts capturing",
    .noticeLine = "{}: {}",
    .noticeMute = "Mute {}",
};

constexpr InterfaceWords macWords{
    // A Mac has no screen-cast service (its capture daemon is in the process table): never shown there.
    .castsNoLibraryNote = "Screen casts not checked: the screen-cast service is not installed.",
    .castsUnreachableNote = "Screen casts not checked: the screen-cast service could not be reached.",
    .castsNoAnswerNote = "Screen casts not checked: the screen-cast service did not answer.",

    .revealTitle = "Finder",

    .tip1Title = "1. Check the menu bar for screen sharing",
    .tip2Title = "2. Fix Paramount+ in Sorrel",
    .tip2Body =
        "For error 3304, choose View \u2192 Open Page in WebKit in Sorrel. If you hear sound over a black "
        "picture, refresh the tab with \u2318R.",
    .tip3Title = "3. Test the MacBook screen alone",
    .tip3Body =
        "Open the lid and disconnect external displays. If the picture returns, reconnect the monitor "
        "directly and test the cable or dock.",

    .quietLabel = "Hide menu bar icon when clear (saves bar space)",

    .changeDaemonBusy = "Screen Capture Daemon (replayd) became busy ({}% CPU)",
    .changeDaemonIdle = "Screen Capture Daemon (replayd) went idle",
    .changeProfilerUnread = "Could not run the system profiler (system_profiler)",
    .changeProfilerReadAgain = "The system profiler could run again",

    .aboutReads =
        "Every 5 seconds, and whenever you look, Framewell reads the list of running processes (ps), "
        "the running apps, the display list and the display report of system_profiler, to tell why "
        "protected video may play black.",
    .hintTitle = "The menu bar icon hides while all is clear",
    .hintBody = "Framewell keeps watching, and its menu bar icon comes back by itself when something needs a "
                "look. To open Framewell before then, open it again from Applications.",
};

// A Linux desktop: a tray rather than a menu bar, the file manager rather than Finder, Ctrl rather than ⌘,
// and a tip for the browsers people use there.
constexpr InterfaceWords linuxWords{
    .castsNoLibraryNote = "Screen casts not checked: PipeWire is not installed.",
    .castsUnreachableNote = "Screen casts not checked: PipeWire could not be reached.",
    .castsNoAnswerNote = "Screen casts not checked: PipeWire did not answer.",

    .revealTitle = "Show in Folder",

    .tip1Title = "1. Check the top bar or tray for screen sharing",
    .tip2Title = "2. Let the browser play protected video",
    .tip2Body =
        "Firefox: turn on Play DRM-controlled content in its settings. Chrome: allow protected content "
        "in its site settings. If you hear sound over a black picture, refresh the tab with Ctrl+R.",
    .tip3Title = "3. Test one screen alone",
    .tip3Body = "Disconnect external displays (on a laptop, keep its own screen). If the picture returns, "
                "reconnect the monitor directly and test the cable or dock.",

    .quietLabel = "Hide tray icon when clear (saves panel space)",

    .changeDaemonBusy = "Screen capture service became busy ({}% CPU)",
    .changeDaemonIdle = "Screen capture service went idle",
    .changeProfilerUnread = "Could not read the display report",
    .changeProfilerReadAgain = "The display report could be read again",

    .aboutReads =
        "Every 5 seconds, and whenever you look, Framewell reads the list of running processes "
        "(/proc), the running apps' windows, PipeWire's screen casts and the X or Wayland display list, "
        "to tell why protected video may play black.",
    .hintTitle = "The tray icon hides while all is clear",
    .hintBody =
        "Framewell keeps watching, and its tray icon comes back by itself when something needs a look. "
        "To open Framewell before then, launch Framewell again.",
};

#pragma GCC diagnostic pop

constexpr WordTables<InterfaceWords, InterfaceWords::textCount> tables{
    .fields = fields,
    .shared = shared,
    .own = {.mac = macWords, .linuxDesktop = linuxWords},
};
static_assert(EachTextOnce<tables>::holds);

constexpr PerPlatform<InterfaceWords> byPlatform = tables.merged();

} // namespace

// A field that `fields` leaves out makes the struct larger than the list.
static_assert(sizeof(InterfaceWords) == InterfaceWords::textCount * sizeof(std::string_view),
              "every text of InterfaceWords is listed in `fields` and counted in textCount");

std::array<std::string_view, InterfaceWords::textCount> InterfaceWords::texts() const {
    std::array<std::string_view, textCount> all;
    for (std::size_t i = 0; i < textCount; ++i) {
        all[i] = this->*fields[i];
    }
    return all;
}

const InterfaceWords& InterfaceWords::of(Platform platform) {
    return byPlatform[platform];
}

} // namespace framewell
