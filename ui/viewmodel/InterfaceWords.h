#pragma once

#include "model/Platform.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace framewell {

// Every fixed text of the interface (labels, tooltips, tips, the lines of Recent changes) in the words of
// one platform; the diagnosis's own texts are DiagnosisWords. A "{}" in a text is filled in with
// text::filled, in order. A Mac, real or simulated, has the design's texts byte for byte; a Linux machine
// never says macOS, Finder or ⌘.
//
// Each text is written once (model/WordTables.h): to add one, a field here and in `fields`, and its words
// in the shared table when every platform says it alike, else in each platform's table
// (InterfaceWords.cpp).
struct InterfaceWords {
    // The header, the status card and the tray item.
    std::string_view headerTitle;
    std::string_view localBadge;
    std::string_view refreshTooltip;
    std::string_view captureActivity; // {}: %CPU, one decimal
    std::string_view trayName;        // {}: the headline; the name assistive technology reads
    // What the tray's count counts, in its tooltip and in the status card: "14 on the icon: 1 display
    // problem and 13 apps to check".
    std::string_view countMeaning; // {}: the count; {}: its parts, joined by countJoin
    std::string_view countJoin;
    std::string_view countDisplayProblem;  // one
    std::string_view countDisplayProblems; // {}: how many, more than one
    std::string_view countAppToCheck;
    std::string_view countAppsToCheck; // {}: how many, more than one
    // The quiet line under the status while the screen-cast service could not be asked.
    std::string_view castsNoLibraryNote;
    std::string_view castsUnreachableNote;
    std::string_view castsNoAnswerNote;

    // The scroll area.
    std::string_view appsSection;
    std::string_view displaySection;
    std::string_view quitApp;      // {}: the finding's name
    std::string_view forceQuitApp; // {}: the finding's name
    std::string_view quittingApp;  // {}: the finding's name; while its quit is under way
    std::string_view fixLine;      // {}: the fix hint
    std::string_view revealTitle;  // shows the app in the file manager
    std::string_view muteTitle;
    std::string_view muteTooltip;
    std::string_view standbyGroup; // {}: how many
    std::string_view standbyStatus;
    std::string_view standbyQuit;
    std::string_view standbyQuitting;  // the row's quit while it is under way
    std::string_view standbyForceQuit; // the row's quit once the app stayed
    std::string_view mutedGroup;       // {}: how many
    std::string_view unmuteOne;        // beside one muted name
    std::string_view unmuteOneName;    // {}: the name; what assistive technology reads for that button
    std::string_view tipsLabel;
    std::string_view tip1Title;
    std::string_view tip1Body;
    std::string_view tip2Title;
    std::string_view tip2Body;
    std::string_view tip3Title;
    std::string_view tip3Body;
    std::string_view recentLabel;
    std::string_view recentNothingYet;

    // The footer.
    std::string_view quietLabel;
    std::string_view launchLabel;
    std::string_view unmuteAll; // {}: how many
    std::string_view copyReport;
    std::string_view copied;
    std::string_view quitFramewell;

    // The lines of Recent changes.
    std::string_view changeVerdict; // the headline before, the headline after
    std::string_view changeStarted; // {}: a finding's name, in each of the four below
    std::string_view changeQuit;
    std::string_view changeActive;
    std::string_view changeIdle;
    std::string_view changeMirroringOn;
    std::string_view changeMirroringOff;
    std::string_view changeVirtualCleared;
    std::string_view changeIssueCleared; // {}: another issue's title
    std::string_view changeDaemonBusy;   // {}: %CPU, one decimal
    std::string_view changeDaemonIdle;
    std::string_view changeAppsUnread;
    std::string_view changeAppsReadAgain;
    std::string_view changeDisplayListUnread;
    std::string_view changeDisplayListReadAgain;
    std::string_view changeProfilerUnread;
    std::string_view changeProfilerReadAgain;
    std::string_view changeCastStarted; // {}: the app, as the report names it, in each of the four
    std::string_view changeCastEnded;
    std::string_view changeVideoStarted; // video that may be a screen
    std::string_view changeVideoEnded;

    // The tray icon's menu, the About box and the first-run hint.
    std::string_view menuOpen;
    std::string_view menuCheckNow;
    std::string_view menuCopyReport;
    std::string_view menuAbout;
    std::string_view menuQuit;
    // The notice that the menu's Copy report did (or could not do) its work.
    std::string_view copiedNotice;
    std::string_view copiedNoticeBody;
    std::string_view copyFailedNotice;
    std::string_view copyFailedNoticeBody;
    std::string_view aboutTitle;
    std::string_view aboutName;
    std::string_view aboutVersion; // {}: the version
    std::string_view aboutReads;   // what Framewell reads
    std::string_view aboutPrivacy; // that it opens no network connection
    std::string_view hintTitle;
    std::string_view hintBody;
    std::string_view hintKeepShown; // the button that turns hiding off
    std::string_view hintDismiss;

    // The desktop notification when something starts capturing, and the menu's setting for it.
    std::string_view menuNotify;
    std::string_view noticeLine; // an app's name and what it does; a display issue's title and detail
    std::string_view noticeMute; // {}: the app's name

    static constexpr std::size_t textCount = 88;
    // Every text above, for checks that hold for all of them.
    std::array<std::string_view, textCount> texts() const;

    // The words of a machine of `platform`: the interface takes them for the platform of the engine's
    // profile (FramewellEngine::profile), or of the snapshot it shows.
    static const InterfaceWords& of(Platform platform);
};

} // namespace framewell
