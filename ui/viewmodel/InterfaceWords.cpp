/*
 * Holds the interface's wording as two constant tables, one for a Mac and one for a Linux desktop,
 * and hands out the right one by platform. Callers pick a table through of() and read its fields
 * by name, so the code that builds cards, footer and menus needs no platform checks for its words.
 * Some texts are patterns: each "{}" is a gap the caller fills, as text::filled does with "Quit
 * {}". Both tables must keep the same number of gaps in a field, since one caller fills either of
 * them. texts() gives the same words as a list, for code that has to go through them all.
 */
#include "InterfaceWords.h"

namespace framewell {

namespace {

// The design's texts, byte for byte; the lines of Recent changes, the texts of a scan that could not
// look, a quit under way, the muted apps' group, the tray's menu, the About box and the first-run hint are
// ours.
constexpr InterfaceWords macWords{
    .headerTitle = "FRAMEWELL",
    .localBadge = "100% local",
    .refreshTooltip = "Scan again now",
    .captureActivity = "Screen capture service activity ({}% CPU)",
    .trayName = "Framewell: {}",

    .appsSection = "APPS TO CHECK",
    .displaySection = "DISPLAY & CABLE",
    .quitApp = "Quit {}",
    .forceQuitApp = "Force Quit {}",
    .quittingApp = "Quitting {}\u2026",
    .fixLine = "Fix: {}",
    .revealTitle = "Finder",
    .muteTitle = "Mute",
    .muteTooltip = "Ignore this app in future alerts",
    .standbyGroup = "Other open helpers ({})",
    .standbyStatus = "Capture status unknown",
    .standbyQuit = "Quit",
    .mutedGroup = "Muted apps ({})",
    .unmuteOne = "Unmute",
    .unmuteOneName = "Unmute {}",
    .tipsLabel = "Still seeing a black video?",
    .tip1Title = "1. Check the menu bar for screen sharing",
    .tip1Body = "Stop any active sharing or recording. Replay the same scene. Leave unrelated apps running.",
    .tip2Title = "2. Fix Paramount+ in Sorrel",
    .tip2Body =
        "For error 3304, choose View \u2192 Open Page in WebKit in Sorrel. If you hear sound over a black "
        "picture, refresh the tab with \u2318R.",
    .tip3Title = "3. Test the MacBook screen alone",
    .tip3Body =
        "Open the lid and disconnect external displays. If the picture returns, reconnect the monitor "
        "directly and test the cable or dock.",
    .recentLabel = "Recent changes",
    .recentNothingYet = "Nothing has changed since Framewell started.",

    .quietLabel = "Hide menu bar icon when clear (saves bar space)",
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
    .changeDaemonBusy = "Screen Capture Daemon (replayd) became busy ({}% CPU)",
    .changeDaemonIdle = "Screen Capture Daemon (replayd) went idle",
    .changeAppsUnread = "Could not read the list of running apps",
    .changeAppsReadAgain = "The list of running apps could be read again",
    .changeDisplayListUnread = "Could not read the display list",
    .changeDisplayListReadAgain = "The display list could be read again",
    .changeProfilerUnread = "Could not run the system profiler (system_profiler)",
    .changeProfilerReadAgain = "The system profiler could run again",
    .changeCastStarted = "Screen cast to {} started",
    .changeCastEnded = "Screen cast to {} ended",
    .changeVideoStarted = "Video that may be a screen cast to {} started",
    .changeVideoEnded = "Video that may be a screen cast to {} ended",
    .menuOpen = "Open Framewell",
    .menuCheckNow = "Check now",
    .menuCopyReport = "Copy report",
    .menuAbout = "About Framewell",
    .menuQuit = "Quit Framewell",
    .aboutTitle = "About Framewell",
    .aboutName = "Framewell",
    .aboutVersion = "Version {}",
    .aboutReads =
        "Every 5 seconds, and whenever you look, Framewell reads the list of running processes (ps), "
        "the running apps, the display list and the display report of system_profiler, to tell why "
        "protected video may play black.",
    .aboutPrivacy = "It never opens a network connection: what it reads stays on this computer.",
    .hintTitle = "The menu bar icon hides while all is clear",
    .hintBody = "Framewell keeps watching, and its menu bar icon comes back by itself when something needs a "
                "look. To open Framewell before then, open it again from Applications.",
    .hintKeepShown = "Always Show Icon",
    .hintDismiss = "OK",
};

// A Linux desktop: a tray rather than a menu bar, the file manager rather than Finder, Ctrl rather than ⌘,
// and a tip for the browsers people use there.
constexpr InterfaceWords linuxWords{
    .headerTitle = "FRAMEWELL",
    .localBadge = "100% local",
    .refreshTooltip = "Scan again now",
    .captureActivity = "Screen capture service activity ({}% CPU)",
    .trayName = "Framewell: {}",

    .appsSection = "APPS TO CHECK",
    .displaySection = "DISPLAY & CABLE",
    .quitApp = "Quit {}",
    .forceQuitApp = "Force Quit {}",
    .quittingApp = "Quitting {}\u2026",
    .fixLine = "Fix: {}",
    .revealTitle = "Show in Folder",
    .muteTitle = "Mute",
    .muteTooltip = "Ignore this app in future alerts",
    .standbyGroup = "Other open helpers ({})",
    .standbyStatus = "Capture status unknown",
    .standbyQuit = "Quit",
    .mutedGroup = "Muted apps ({})",
    .unmuteOne = "Unmute",
    .unmuteOneName = "Unmute {}",
    .tipsLabel = "Still seeing a black video?",
    .tip1Title = "1. Check the top bar or tray for screen sharing",
    .tip1Body = "Stop any active sharing or recording. Replay the same scene. Leave unrelated apps running.",
    .tip2Title = "2. Let the browser play protected video",
    .tip2Body =
        "Firefox: turn on Play DRM-controlled content in its settings. Chrome: allow protected content "
        "in its site settings. If you hear sound over a black picture, refresh the tab with Ctrl+R.",
    .tip3Title = "3. Test one screen alone",
    .tip3Body = "Disconnect external displays (on a laptop, keep its own screen). If the picture returns, "
                "reconnect the monitor directly and test the cable or dock.",
    .recentLabel = "Recent changes",
    .recentNothingYet = "Nothing has changed since Framewell started.",

    .quietLabel = "Hide tray icon when clear (saves panel space)",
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
    .changeDaemonBusy = "Screen capture service became busy ({}% CPU)",
    .changeDaemonIdle = "Screen capture service went idle",
    .changeAppsUnread = "Could not read the list of running apps",
    .changeAppsReadAgain = "The list of running apps could be read again",
    .changeDisplayListUnread = "Could not read the display list",
    .changeDisplayListReadAgain = "The display list could be read again",
    .changeProfilerUnread = "Could not read the display report",
    .changeProfilerReadAgain = "The display report could be read again",
    .changeCastStarted = "Screen cast to {} started",
    .changeCastEnded = "Screen cast to {} ended",
    .changeVideoStarted = "Video that may be a screen cast to {} started",
    .changeVideoEnded = "Video that may be a screen cast to {} ended",
    .menuOpen = "Open Framewell",
    .menuCheckNow = "Check now",
    .menuCopyReport = "Copy report",
    .menuAbout = "About Framewell",
    .menuQuit = "Quit Framewell",
    .aboutTitle = "About Framewell",
    .aboutName = "Framewell",
    .aboutVersion = "Version {}",
    .aboutReads =
        "Every 5 seconds, and whenever you look, Framewell reads the list of running processes "
        "(/proc), the running apps' windows, PipeWire's screen casts and the X or Wayland display list, "
        "to tell why protected video may play black.",
    .aboutPrivacy = "It never opens a network connection: what it reads stays on this computer.",
    .hintTitle = "The tray icon hides while all is clear",
    .hintBody =
        "Framewell keeps watching, and its tray icon comes back by itself when something needs a look. "
        "To open Framewell before then, launch Framewell again.",
    .hintKeepShown = "Always Show Icon",
    .hintDismiss = "OK",
};

} // namespace

// A field that texts() leaves out makes the struct larger than the list.
static_assert(sizeof(InterfaceWords) == InterfaceWords::textCount * sizeof(std::string_view),
              "every text of InterfaceWords is listed in texts() and counted in textCount");

// Lists the fields in the order in which they are declared, which is also the order of both
// tables, since designated initialisers have to follow the declaration. An index therefore means
// the same text on either platform: index 11 is revealTitle, "Finder" in one table and "Show in
// Folder" in the other. The array is returned by value, but its elements are views, so no
// characters are copied. For the two tables here those views point at string literals, which last
// as long as the program, and the result may be kept without keeping the struct.
std::array<std::string_view, InterfaceWords::textCount> InterfaceWords::texts() const {
    // A new text needs four edits that belong together: the field, its wording in both tables, its
    // entry here and a higher textCount. The size check above ties the fields to textCount, so a
    // field added alone stops the build, and so does a list longer than the array. A list shorter
    // than textCount still compiles, with empty views filling the end, so add the entry here in
    // the same change that raises the count.
    return {
        headerTitle,
        localBadge,
        refreshTooltip,
        captureActivity,
        trayName,
        appsSection,
        displaySection,
        quitApp,
        forceQuitApp,
        quittingApp,
        fixLine,
        revealTitle,
        muteTitle,
        muteTooltip,
        standbyGroup,
        standbyStatus,
        standbyQuit,
        mutedGroup,
        unmuteOne,
        unmuteOneName,
        tipsLabel,
        tip1Title,
        tip1Body,
        tip2Title,
        tip2Body,
        tip3Title,
        tip3Body,
        recentLabel,
        recentNothingYet,
        quietLabel,
        launchLabel,
        unmuteAll,
        copyReport,
        copied,
        quitFramewell,
        changeVerdict,
        changeStarted,
        changeQuit,
        changeActive,
        changeIdle,
        changeMirroringOn,
        changeMirroringOff,
        changeVirtualCleared,
        changeIssueCleared,
        changeDaemonBusy,
        changeDaemonIdle,
        changeAppsUnread,
        changeAppsReadAgain,
        changeDisplayListUnread,
        changeDisplayListReadAgain,
        changeProfilerUnread,
        changeProfilerReadAgain,
        changeCastStarted,
        changeCastEnded,
        changeVideoStarted,
        changeVideoEnded,
        menuOpen,
        menuCheckNow,
        menuCopyReport,
        menuAbout,
        menuQuit,
        aboutTitle,
        aboutName,
        aboutVersion,
        aboutReads,
        aboutPrivacy,
        hintTitle,
        hintBody,
        hintKeepShown,
        hintDismiss,
    };
}

// Returns a reference to one of the two tables, never a copy. Both are constants with static
// storage, so the reference stays good for the whole run, can be shared between threads without a
// lock, and is ready even for code that runs before main(). Two calls for the same platform give
// the same object. The screenshot tool, for instance, asks once for Platform::linuxDesktop and
// passes that one reference to the tray menu's entries, the first-run hint and the About box,
// which then all speak of a tray rather than a menu bar.
const InterfaceWords& InterfaceWords::of(Platform platform) {
    // There is no default label on purpose of the language's help: compilers that check switches
    // over enumerations can then point out a platform added without a case here.
    switch (platform) {
    // Leaves the switch for the shared return below, so the Mac's words and the fallback are the
    // same single line.
    case Platform::mac:
        break;
    case Platform::linuxDesktop:
        // Differs from the Mac's table only where the desktop does, such as the reveal button, the
        // tips, the hide setting and the first-run hint; a text common to both has to be changed
        // in both.
        return linuxWords;
    }
    // Reached for Platform::mac and for any value without a case of its own, so the function
    // returns a full table whatever it is given. A platform added without a case would show the
    // Mac's words, "Finder" and "menu bar" included.
    return macWords;
}

} // namespace framewell
