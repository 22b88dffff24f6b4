#pragma once

#include "EngineProperty.h"
#include "model/DiagnosticSnapshot.h"
#include "model/MachineChange.h"
#include "PlatformProfile.h"
#include "services/Services.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace framewell {

// The one long-lived, shared, mutable object: the latest snapshot, the user's settings, polling, and the
// actions on findings. Everything here is called on the main thread, except where a comment says
// otherwise. Observers are told *before* every assignment, also of an equal value; a view that redraws
// in that callback would read the old value, so views schedule their redraw for the next turn.
class FramewellEngine : public std::enable_shared_from_this<FramewellEngine> {
public:
    // Builds the engine and runs its start-up steps: settings, login-item status, a 60 s reveal, the
    // first scan request and 5 s polling. Deferred work holds the engine weakly, hence the factory.
    // The engine holds `services.mainQueue` weakly (steps waiting there hold the engine): whoever built
    // the services keeps the main queue for as long as the engine lives.
    static std::shared_ptr<FramewellEngine> create(Services services);
    ~FramewellEngine();

    FramewellEngine(const FramewellEngine&) = delete;
    FramewellEngine& operator=(const FramewellEngine&) = delete;

    const DiagnosticSnapshot& snapshot() const;
    bool isScanning() const;
    bool temporarilyRevealed() const;
    bool quietWhenClear() const;
    const std::set<std::string>& mutedNames() const;
    // The muted names as a list shows them: in the order of the user's language (Services::names).
    std::vector<std::string> mutedNamesInOrder() const;
    bool launchAtLogin() const;
    // What changed on the machine between consecutive scans, newest first, at most twenty; in memory only.
    // Told to observers before each publish that adds to it (before `snapshot` is assigned).
    const std::deque<MachineChange>& recentChanges() const;
    // What the scan behind `snapshot` found changed since the scan published before it, in the order of
    // changesBetween (mutes and unmutes left out); empty for the first scan, which changed nothing.
    const std::vector<MachineChange>& latestChanges() const;
    // The formatter of the report's date, for the views' times. Any thread.
    const DateFormatter& dateFormatter() const;

    // Assigned by the views (the footer's toggle and unmute-all); every assignment is persisted. Both
    // properties also follow an edit of the stored settings made elsewhere (the file edited by hand),
    // looked for before each scan request and before each write.
    void setQuietWhenClear(bool value);
    void setMutedNames(std::set<std::string> names);
    // Whether the tray tells the desktop when something starts capturing ("framewell.notifyWhenCapturing";
    // on when absent or not a boolean). Observable, persisted and followed as hide-when-clear is.
    bool notifyWhenCapturing() const;
    void setNotifyWhenCapturing(bool value);

    // Whether the user was told, once, that the icon hides while all is clear ("framewell.hintShown" in
    // the settings; absent or not a boolean: not yet). Not observable: read where the hint would show.
    bool firstRunHintShown() const;
    // The user saw the hint: written then, never at start-up. Like the other keys, with an edit of the
    // stored settings taken over first.
    void markFirstRunHintShown();

    // The profile of the machine looked at (its catalog, checks and words), taken once when the engine is
    // built; the views speak the words of its platform. Any thread.
    const PlatformProfile& profile() const;

    // Called before each assignment to a property. The observer stays registered while the returned
    // token lives.
    using WillChange = std::function<void(EngineProperty)>;
    [[nodiscard]] std::shared_ptr<void> observeWillChange(WillChange observer);

    // Requests a full scan that reads the machine after this call; results are published in request order.
    // The scan uses the machine's file of the user's own catalog entries as it is at this call (read
    // again when it changed; its problems told through `Services::warn`, once per version of the file).
    // A call made while the scan requested last still waits to start, with the same muted names and user
    // entries, is served by that scan instead of queuing one more.
    // Requests are numbered from 1 in the order made: the number is returned (0 when no scan can be
    // requested any more), and snapshotAnswers() tells the latest request that the current snapshot's
    // scan served, so a view can wait for the first snapshot that saw the machine after a request.
    std::uint64_t refresh();
    // The number of the request made last (0 before the first).
    std::uint64_t latestRequest() const;
    std::uint64_t snapshotAnswers() const;
    void setLaunchAtLogin(bool enabled);

    // For the application's exit: ends polling, drops the scans that wait, stops what a running scan waits
    // for (the tool, the process table's second reading) and waits for that scan to end; refresh() does
    // nothing afterwards. A scan thread left running past main() would read the catalog and other static
    // objects while they are destroyed.
    void stopScanning();

    // The actions on findings. quitApp sends its request only while the finding's pid still runs the
    // process that the latest scan found there (same executable, same start time: the pid may have been
    // reused since the scan), and requests a scan one second later either way; a finding without a pid
    // does nothing at all.
    void quitApp(const CulpritFinding& finding, bool force = false);
    static constexpr double refreshAfterQuitSeconds = 1;
    void revealInFileManager(const CulpritFinding& finding);
    void toggleMute(const std::string& name);
    // Takes `name` out of the muted names as they are stored now, saves them and requests a scan; a name
    // that is not muted (any more: the settings file may have been edited) changes nothing.
    void unmute(const std::string& name);
    // Puts `name` into the muted names as they are stored now, saves them and requests a scan; a name that
    // is muted already changes nothing.
    void mute(const std::string& name);
    // Puts the report of the latest snapshot on the clipboard, after clearing it; false when the clipboard
    // did not take it.
    bool copyReport();

    // The label of the serial queue that scans run on.
    static constexpr const char* scanQueueLabel = "com.veldtcraft.framewell.scan";

private:
    explicit FramewellEngine(Services services);
    void start();
    void willChange(EngineProperty property);
    void assignLaunchAtLogin(bool value);
    void publish(DiagnosticSnapshot snapshot, std::map<std::int32_t, ProcessStartTime> findingStarts,
                 const std::set<std::string>& mutedInScan, std::uint64_t answers);

    struct State;
    std::unique_ptr<State> state_;
};

} // namespace framewell
