#pragma once

#include "Platform.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace framewell {

// Every text that the diagnosis itself speaks (the summary, the report, the records the scan builds), in
// the words of one platform. A "{}" in a text is filled in with text::filled, in order. A Mac, real or
// simulated, has the design's texts byte for byte; a Linux machine never says macOS, Finder or ⌘.
//
// Each text is written once (WordTables): to add one, a field here and in `fields`, and its words in the
// shared table when every platform says it alike, else in each platform's table (DiagnosisWords.cpp).
struct DiagnosisWords {
    // Headlines, by verdict.
    std::string_view clearHeadline;
    std::string_view watchHeadline;
    std::string_view blockingHeadline; // blocking, but no display issue to name
    std::string_view checkingHeadline; // before the first scan
    // Headlines of a scan that could not look.
    std::string_view appsUnreadHeadline;
    std::string_view appsAndDisplaysUnreadHeadline;
    std::string_view mirroringUnreadHeadline;
    std::string_view virtualUnreadHeadline;
    std::string_view displaysUnreadHeadline; // neither display check could run

    // Subtexts, by verdict.
    std::string_view clearSubtext;
    std::string_view watchSubtext;
    std::string_view blockingSubtext;
    std::string_view checkingSubtext;
    // The sentences a subtext of a scan that could not look is made of.
    std::string_view appsUnreadSentence;
    std::string_view appsUnreadNote; // after the blocking subtext
    std::string_view mirroringUnreadSentence;
    std::string_view virtualUnreadSentence;
    std::string_view displaysUnreadSentence;
    std::string_view mirroringUnreadNote; // after another subtext, and in the tray's tooltip
    std::string_view virtualUnreadNote;
    std::string_view displaysUnreadNote;
    std::string_view retrySentence;

    // The report's lines.
    std::string_view reportTitle; // {}: the scan's date in the user's locale
    std::string_view statusLine;
    std::string_view captureLine; // {}: one of the capture texts below
    std::string_view captureBusy; // {}: %CPU, one decimal
    std::string_view captureIdle;
    std::string_view captureAppsUnread;
    std::string_view captureNotYet;
    std::string_view captureNotChecked;
    std::string_view captureUnread; // the capture service's own check could not look
    // The capture line of a machine with a cast service (a Linux desktop's PipeWire); a Mac has none, and
    // its table's texts are never shown.
    std::string_view castsNone;
    std::string_view castsScreen;       // {}: the apps that receive a screen
    std::string_view castsUnidentified; // {}: the apps that receive video that may be a screen
    std::string_view castsBoth;         // the two lists, in that order
    std::string_view castsAppsJoin;     // between two apps of a list
    std::string_view castUnnamedApp;    // {}: its pid
    std::string_view castUnnamedAppWithoutPid;
    std::string_view castsNoLibrary;
    std::string_view castsUnreachable;
    std::string_view castsNoAnswer;
    std::string_view mirroringUnreadLine;
    std::string_view virtualUnreadLine;
    std::string_view activeHeading;
    std::string_view activeLine; // name, %CPU, uptime, explanation
    std::string_view displayHeading;
    std::string_view displayLine; // title, detail
    std::string_view standbyHeading;
    std::string_view standbyLine; // name, %CPU

    // Texts of the records the scan builds.
    std::string_view activeFindingHeadline;
    std::string_view standbyFindingHeadline;
    std::string_view mirroringTitle;
    std::string_view mirroringDetail;
    std::string_view virtualTitle;
    std::string_view virtualDetail;

    // A status bar's line (`--watch=waybar`): its text when nothing can be counted, and a line of its
    // tooltip.
    std::string_view barCheckText;     // watch: the capture daemon is busy, or a cast runs to an unknown app
    std::string_view barUncheckedText; // a check could not run, and nothing else was found
    std::string_view barTooltipLine; // a finding's name and what it does; a display issue's title and detail

    static constexpr std::size_t textCount = 58;
    // Every text above, for checks that hold for all of them.
    std::array<std::string_view, textCount> texts() const;

    // The words of a machine of `platform`; the engine hands them out with the rest of its platform's
    // profile (PlatformProfile), and a snapshot's texts are in those of its own platform.
    static const DiagnosisWords& of(Platform platform);
};

} // namespace framewell
