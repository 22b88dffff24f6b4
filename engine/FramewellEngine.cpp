#include "FramewellEngine.h"

#include "CulpritScan.h"
#include "EngineSettings.h"
#include "NameOrder.h"
#include "ScanScheduler.h"
#include "SnapshotChanges.h"
#include "UserCatalogSource.h"

#include <map>
#include <vector>

namespace framewell {

namespace {} // namespace

// What the engine was given, then its own fields. Only the main thread touches them; a scan job reads
// nothing but `scan`, which never changes after construction. The scheduler, and with it the scan queue,
// goes first when the engine is destroyed, so no scan of this engine runs once the rest is gone.
//
// The main queue is held weakly, by the scheduler alone: its waiting steps hold the engine, so a strong
// reference back would keep both alive for ever once their owner let go with a step still waiting. Its
// owner (the application) keeps it for the engine's life; without it the engine requests nothing.
struct FramewellEngine::State {
    State(FramewellEngine& engine, Services given)
        : services(std::move(given)), scan(services.machine, &std::chrono::system_clock::now, services.names),
          names(services.names), userCatalog(services.machine.userCatalog, services.warn),
          snapshot(
              DiagnosticSnapshot::placeholder(std::chrono::system_clock::now(), scan.profile().platform)),
          settings(services.defaults, [&engine](EngineProperty property) { engine.willChange(property); }),
          scheduler(scan, services.mainQueue, services.makeSerialQueue(scanQueueLabel),
                    {
                        .willChange = [&engine](EngineProperty property) { engine.willChange(property); },
                        .refresh = [&engine] { engine.refresh(); },
                        .publish =
                            [&engine](CulpritScan::Result result, const std::set<std::string>& muted,
                                      std::uint64_t answers) {
                                engine.publish(std::move(result.snapshot), std::move(result.findingStarts),
                                               muted, answers);
                            },
                    }) {
        services.mainQueue.reset();
    }

    Services services; // without the main queue
    const CulpritScan scan;
    const NameOrder names;
    UserCatalogSource userCatalog;
    std::vector<std::weak_ptr<WillChange>> observers;

    DiagnosticSnapshot snapshot;
    std::map<std::int32_t, ProcessStartTime> findingStarts; // of the processes behind `snapshot`'s findings
    std::set<std::string> mutedInSnapshot;                  // the names `snapshot`'s scan left out
    std::uint64_t snapshotAnswers = 0;                      // the latest request `snapshot`'s scan served
    RecentChanges recentChanges;
    std::vector<MachineChange> latestChanges; // of `snapshot`'s scan
    bool launchAtLogin = false;
    EngineSettings settings; // quietWhenClear and mutedNames
    ScanScheduler scheduler; // isScanning and temporarilyRevealed
};

std::shared_ptr<FramewellEngine> FramewellEngine::create(Services services) {
    std::shared_ptr<FramewellEngine> engine(new FramewellEngine(std::move(services)));
    engine->start();
    return engine;
}

// The steps that need no reference to the engine: fields, the scan queue, and the two settings, which
// are read without notifying anyone and without writing anything back.
FramewellEngine::FramewellEngine(Services services)
    : state_(std::make_unique<State>(*this, std::move(services))) {
}

// The steps that hand out references to the engine, hence run once it is owned by a shared pointer: the
// scheduler's steps hold the engine through a pointer that shares its ownership.
void FramewellEngine::start() {
    assignLaunchAtLogin(state_->services.loginItem->status() == LoginItemStatus::enabled);
    state_->scheduler.start(std::shared_ptr<ScanScheduler>(shared_from_this(), &state_->scheduler));
}

FramewellEngine::~FramewellEngine() = default;

const DiagnosticSnapshot& FramewellEngine::snapshot() const {
    return state_->snapshot;
}
bool FramewellEngine::isScanning() const {
    return state_->scheduler.isScanning();
}
bool FramewellEngine::temporarilyRevealed() const {
    return state_->scheduler.temporarilyRevealed();
}
bool FramewellEngine::quietWhenClear() const {
    return state_->settings.quietWhenClear();
}
const std::set<std::string>& FramewellEngine::mutedNames() const {
    return state_->settings.mutedNames();
}

std::vector<std::string> FramewellEngine::mutedNamesInOrder() const {
    return state_->names.sorted(state_->settings.mutedNames());
}
bool FramewellEngine::launchAtLogin() const {
    return state_->launchAtLogin;
}

const std::deque<MachineChange>& FramewellEngine::recentChanges() const {
    return state_->recentChanges.newestFirst();
}

const std::vector<MachineChange>& FramewellEngine::latestChanges() const {
    return state_->latestChanges;
}

const DateFormatter& FramewellEngine::dateFormatter() const {
    return *state_->services.dates;
}

std::shared_ptr<void> FramewellEngine::observeWillChange(WillChange observer) {
    auto token = std::make_shared<WillChange>(std::move(observer));
    std::erase_if(state_->observers, [](const std::weak_ptr<WillChange>& entry) { return entry.expired(); });
    state_->observers.push_back(token);
    return token;
}

// Observers may register, unregister or assign again from inside the callback: the list is copied first,
// and one that unregistered before its turn is skipped.
void FramewellEngine::willChange(EngineProperty property) {
    const std::vector<std::weak_ptr<WillChange>> current = state_->observers;
    for (const auto& entry : current) {
        if (auto observer = entry.lock()) {
            (*observer)(property);
        }
    }
}

void FramewellEngine::assignLaunchAtLogin(bool value) {
    willChange(EngineProperty::launchAtLogin);
    state_->launchAtLogin = value;
}

void FramewellEngine::setQuietWhenClear(bool value) {
    state_->settings.setQuietWhenClear(value);
}

void FramewellEngine::setMutedNames(std::set<std::string> names) {
    state_->settings.setMutedNames(std::move(names));
}

bool FramewellEngine::notifyWhenCapturing() const {
    return state_->settings.notifyWhenCapturing();
}

void FramewellEngine::setNotifyWhenCapturing(bool value) {
    state_->settings.setNotifyWhenCapturing(value);
}

bool FramewellEngine::firstRunHintShown() const {
    return state_->settings.firstRunHintShown();
}

void FramewellEngine::markFirstRunHintShown() {
    state_->settings.markFirstRunHintShown();
}

const PlatformProfile& FramewellEngine::profile() const {
    return state_->scan.profile();
}

void FramewellEngine::publish(DiagnosticSnapshot snapshot, std::map<std::int32_t, ProcessStartTime> starts,
                              const std::set<std::string>& mutedInScan, std::uint64_t answers) {
    // The placeholder before the first scan saw nothing, so the first scan changed nothing.
    std::vector<MachineChange> changes;
    if (state_->snapshot.processTable != ProcessTableState::notYetRead) {
        changes = changesBetween({.snapshot = state_->snapshot, .muted = state_->mutedInSnapshot},
                                 {.snapshot = snapshot, .muted = mutedInScan});
        if (!changes.empty()) {
            willChange(EngineProperty::recentChanges);
            state_->recentChanges.add(changes);
        }
    }
    state_->mutedInSnapshot = mutedInScan;
    willChange(EngineProperty::snapshot);
    state_->snapshot = std::move(snapshot);
    state_->latestChanges = std::move(changes);
    state_->snapshotAnswers = answers;
    state_->findingStarts = std::move(starts);
}

std::uint64_t FramewellEngine::refresh() {
    ScanScheduler& scheduler = state_->scheduler;
    if (!scheduler.accepting()) {
        return 0;
    }
    state_->settings.followStored();
    return scheduler.request(state_->settings.mutedNames(), state_->userCatalog.current());
}

std::uint64_t FramewellEngine::latestRequest() const {
    return state_->scheduler.latestRequest();
}

std::uint64_t FramewellEngine::snapshotAnswers() const {
    return state_->snapshotAnswers;
}

// A scan thread left running past main() would read the catalog and other static objects while they are
// destroyed; the tool, and the process table's wait for its second reading, are stopped first, so that
// the wait for the running scan is short.
void FramewellEngine::stopScanning() {
    state_->services.machine.childProcesses->stop();
    if (state_->services.machine.processTable) {
        state_->services.machine.processTable->stop();
    }
    state_->scheduler.stop();
}

void FramewellEngine::setLaunchAtLogin(bool enabled) {
    LoginItem& item = *state_->services.loginItem;
    // A refusal is not reported: the status read afterwards is the whole answer.
    if (enabled) {
        item.registerItem();
    } else {
        item.unregisterItem();
    }
    assignLaunchAtLogin(item.status() == LoginItemStatus::enabled);
}

void FramewellEngine::quitApp(const CulpritFinding& finding, bool force) {
    if (!finding.pid) {
        return;
    }
    const std::int32_t pid = *finding.pid;
    const MachineServices& machine = state_->services.machine;
    // The finding may be seconds old: its pid may have ended and been reused by another program, or by
    // another copy of the same one, which must not get the request meant for this one. The start time that
    // the scan read tells them apart; a finding that the latest scan did not show has none and gets nothing.
    const auto start = state_->findingStarts.find(pid);
    if (start != state_->findingStarts.end() &&
        machine.processInfo->isRunning(pid, finding.processName, start->second)) {
        if (auto app = machine.workspace->applicationWithPid(pid)) {
            if (force) {
                machine.workspace->forceTerminate(*app);
            } else {
                machine.workspace->terminate(*app);
            }
        } else {
            machine.signals->send(pid, force ? Signals::killSignal : Signals::terminateSignal);
        }
    }
    state_->scheduler.refreshAfter(refreshAfterQuitSeconds);
}

void FramewellEngine::revealInFileManager(const CulpritFinding& finding) {
    if (finding.appURL) {
        state_->services.machine.workspace->revealInFileManager(*finding.appURL);
    }
}

void FramewellEngine::unmute(const std::string& name) {
    EngineSettings& settings = state_->settings;
    settings.followStored(); // a name the file no longer holds is not muted again
    std::set<std::string> names = settings.mutedNames();
    if (names.erase(name) == 0) {
        return;
    }
    settings.setMutedNames(std::move(names));
    refresh();
}

void FramewellEngine::mute(const std::string& name) {
    EngineSettings& settings = state_->settings;
    settings.followStored(); // a name the file holds already is not written again
    std::set<std::string> names = settings.mutedNames();
    if (!names.insert(name).second) {
        return;
    }
    settings.setMutedNames(std::move(names));
    refresh();
}

void FramewellEngine::toggleMute(const std::string& name) {
    EngineSettings& settings = state_->settings;
    settings.followStored(); // the name toggles in the set as stored now
    std::set<std::string> names = settings.mutedNames();
    if (!names.erase(name)) {
        names.insert(name);
    }
    settings.setMutedNames(std::move(names));
    refresh();
}

bool FramewellEngine::copyReport() {
    Clipboard& clipboard = *state_->services.clipboard;
    clipboard.clearContents();
    const DiagnosticSnapshot& shown = state_->snapshot;
    return clipboard.setString(
        shown.plainEnglishReport(state_->services.dates->mediumDateShortTime(shown.checkedAt)));
}

} // namespace framewell
