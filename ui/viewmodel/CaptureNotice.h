#pragma once

#include "InterfaceWords.h"
#include "model/DiagnosticSnapshot.h"
#include "model/MachineChange.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace framewell {

// What the tray tells the desktop when something starts capturing.
struct CaptureNotice {
    // The state it tells of (the verdict, the active apps, the screen casts, the display issues): a notice
    // of the same state while one still shows is not sent again.
    std::string state;
    std::string summary; // the headline
    // A line for each thing that started: an app that became active and what it does, a screen cast to
    // an app that is not among them, a display issue and what it means, the capture daemon turning busy.
    std::string body;
    // The first app among them, which the notice offers to mute, and its bundle or desktop-entry id, for
    // its icon.
    std::optional<std::string> app;
    std::optional<std::string> appId;

    bool operator==(const CaptureNotice&) const = default;
};

// The state of `now` as CaptureNotice::state tells it, without what `muted` names.
std::string captureState(const DiagnosticSnapshot& now, const std::set<std::string>& muted);

// Whether the scan that published `now` tells the user that the picture is at risk, and with what. `changes`
// are that scan's, from the scan before it (FramewellEngine::latestChanges: none for the first scan, so
// nothing that was there at start is told; mutes and unmutes are left out), `muted` the names muted now.
// Told: an app that starts active or turns active, a screen cast that starts, a display issue that
// appears, the capture daemon turning busy; never an app that is merely open, nor a check that could not
// run. Nothing when `enabled` is false, when all that started is muted, or when `showing` (the state of the
// notice that still shows) is the state of `now`.
std::optional<CaptureNotice> captureNotice(const std::vector<MachineChange>& changes,
                                           const DiagnosticSnapshot& now, const std::set<std::string>& muted,
                                           const std::optional<std::string>& showing, bool enabled,
                                           const InterfaceWords& words);

} // namespace framewell
