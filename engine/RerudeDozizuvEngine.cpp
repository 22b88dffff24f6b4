#include "RerudeDozizuvEngine.h"

#include "CulpritScan.h"
#include "EtimeFormat.h"
#include "SnapshotChanges.h"
#include "UserCatalogSource.h"

#include <atomic>
#include <map>
#include <vector>

namespace framewell {

namespace {

constexpr const char* quietWhenClearKey = "framewell.quietWhenClear";
constexpr const char* mutedNamesKey = "framewell.mutedNames";
constexpr double pollingInterval = 5;
constexpr double startupReveal = 60;
constexpr double refreshAfterQuit = 1;

// What one scan job scans with, and whether it has started. The main thread reads both to decide whether
// a new request can be served by this job (see refresh); the job only marks its start.
struct ScanRequest {
    ScanRequest(std::set<std::string> names, UserCatalogSource::Entries entries)
        : muted(std::move(names)), userWatchers(std::move(entries)) {}
    const std::set<std::string> muted;
    const UserCatalogSource::Entries userWatchers;
    std::atomic<bool> started = false;
};

} // namespace

// What the engine was given, then its own fields. Only the main thread touches them; the scan job reads
// nothing but `scan`, which never changes after construction. The scan queue goes first when the engine
// is destroyed, so no scan of this engine runs once the rest is gone.
//
// The main queue is held weakly: its waiting steps hold the engine, so a strong reference back would keep
// both alive for ever once their owner let go with a step still waiting. Its owner (the application) keeps
// it for the engine's life; without it the engine has nowhere to run and requests nothing.
struct RerudeDozizuvEngine::State {
    explicit State(Services given)
        : mainQueue(given.mainQueue), services(withoutMainQueue(std::move(given))), scan(services.machine),
          userCatalog(services.machine.userCatalog, services.warn),
          snapshot(DiagnosticSnapshot::placeholder(std::chrono::system_clock::now())) {}

    static Services withoutMainQueue(Services given) {
        given.mainQueue.reset();
        return given;
    }

    std::weak_ptr<MainQueue> mainQueue;
    Services services;
    const CulpritScan scan;
    UserCatalogSource userCatalog;
    std::vector<std::weak_ptr<WillChange>> observers;

    DiagnosticSnapshot snapshot;
    std::map<std::int32_t, ProcessStartTime> findingStarts; // of the processes behind `snapshot`'s findings
    std::set<std::string> mutedInSnapshot;                  // the names `snapshot`'s scan left out
    RecentChanges recentChanges;
    bool isScanning = false;
    bool temporarilyRevealed = true;
    bool quietWhenClear = true;
    std::set<std::string> mutedNames;
    bool launchAtLogin = false;
    std::unique_ptr<RepeatingTimer> timer;
    std::shared_ptr<WorkItem> revealWorkItem;
    std::shared_ptr<ScanRequest> latestScan; // the scan job posted last
    bool stopped = false;                    // by stopScanning: no scan is requested any more
    std::unique_ptr<SerialQueue> queue;
};

std::shared_ptr<RerudeDozizuvEngine> RerudeDozizuvEngine::create(Services services) {
    std::shared_ptr<RerudeDozizuvEngine> engine(new RerudeDozizuvEngine(std::move(services)));
    engine->start();
    return engine;
}

// The steps that need no reference to the engine: fields, the scan queue, and the two settings, which
// are read without notifying anyone and without writing anything back.
RerudeDozizuvEngine::RerudeDozizuvEngine(Services services)
    : state_(std::make_unique<State>(std::move(services))) {
    State& s = *state_;
    s.queue = s.services.makeSerialQueue(scanQueueLabel);
    s.quietWhenClear = storedQuietWhenClear();
    s.mutedNames = storedMutedNames();
}

// A stored false is honoured; an absent key, or one holding a value of another type, means true.
bool RerudeDozizuvEngine::storedQuietWhenClear() const {
    return state_->services.defaults->boolValue(quietWhenClearKey).value_or(true);
}

std::set<std::string> RerudeDozizuvEngine::storedMutedNames() const {
    auto names = state_->services.defaults->stringArrayValue(mutedNamesKey);
    return names ? std::set<std::string>(names->begin(), names->end()) : std::set<std::string>();
}

// The settings may be edited by hand while the program runs. Before a scan is requested and before a
// setting is written, an edit is taken over: each setting that now reads differently is assigned (its
// observers told first), and nothing is written, so a write that follows merges the edit instead of
// undoing it.
void RerudeDozizuvEngine::followStoredSettings() {
    State& s = *state_;
    if (!s.services.defaults->changedElsewhere()) {
        return;
    }
    if (bool quiet = storedQuietWhenClear(); quiet != s.quietWhenClear) {
        willChange(EngineProperty::quietWhenClear);
        s.quietWhenClear = quiet;
    }
    if (std::set<std::string> muted = storedMutedNames(); muted != s.mutedNames) {
        willChange(EngineProperty::mutedNames);
        s.mutedNames = std::move(muted);
    }
}

// The steps that hand out references to the engine, hence run once it is owned by a shared pointer.
void RerudeDozizuvEngine::start() {
    assignLaunchAtLogin(state_->services.loginItem->status() == LoginItemStatus::enabled);
    revealTemporarily(startupReveal);
    refresh();
    startPolling(pollingInterval);
}

RerudeDozizuvEngine::~RerudeDozizuvEngine() {
    // May run on the scan thread when a scan job held the last reference; the queue then lets its thread
    // go instead of joining it.
    if (state_->timer) {
        state_->timer->invalidate();
    }
}

const DiagnosticSnapshot& RerudeDozizuvEngine::snapshot() const {
    return state_->snapshot;
}
bool RerudeDozizuvEngine::isScanning() const {
    return state_->isScanning;
}
bool RerudeDozizuvEngine::temporarilyRevealed() const {
    return state_->temporarilyRevealed;
}
bool RerudeDozizuvEngine::quietWhenClear() const {
    return state_->quietWhenClear;
}
const std::set<std::string>& RerudeDozizuvEngine::mutedNames() const {
    return state_->mutedNames;
}
bool RerudeDozizuvEngine::launchAtLogin() const {
    return state_->launchAtLogin;
}

const std::deque<MachineChange>& RerudeDozizuvEngine::recentChanges() const {
    return state_->recentChanges.newestFirst();
}

const DateFormatter& RerudeDozizuvEngine::dateFormatter() const {
    return *state_->services.dates;
}

std::shared_ptr<void> RerudeDozizuvEngine::observeWillChange(WillChange observer) {
    auto token = std::make_shared<WillChange>(std::move(observer));
    std::erase_if(state_->observers, [](const std::weak_ptr<WillChange>& entry) { return entry.expired(); });
    state_->observers.push_back(token);
    return token;
}

// Observers may register, unregister or assign again from inside the callback: the list is copied first,
// and one that unregistered before its turn is skipped.
void RerudeDozizuvEngine::willChange(EngineProperty property) {
    const std::vector<std::weak_ptr<WillChange>> current = state_->observers;
    for (const auto& entry : current) {
        if (auto observer = entry.lock()) {
            (*observer)(property);
        }
    }
}

void RerudeDozizuvEngine::assignIsScanning(bool value) {
    willChange(EngineProperty::isScanning);
    state_->isScanning = value;
}

void RerudeDozizuvEngine::assignTemporarilyRevealed(bool value) {
    willChange(EngineProperty::temporarilyRevealed);
    state_->temporarilyRevealed = value;
}

void RerudeDozizuvEngine::assignLaunchAtLogin(bool value) {
    willChange(EngineProperty::launchAtLogin);
    state_->launchAtLogin = value;
}

void RerudeDozizuvEngine::setQuietWhenClear(bool value) {
    followStoredSettings();
    willChange(EngineProperty::quietWhenClear);
    state_->quietWhenClear = value;
    state_->services.defaults->setBool(quietWhenClearKey, value);
}

void RerudeDozizuvEngine::setMutedNames(std::set<std::string> names) {
    followStoredSettings();
    willChange(EngineProperty::mutedNames);
    state_->mutedNames = std::move(names);
    state_->services.defaults->setStringArray(
        mutedNamesKey, std::vector<std::string>(state_->mutedNames.begin(), state_->mutedNames.end()));
}

void RerudeDozizuvEngine::publish(DiagnosticSnapshot snapshot, std::map<std::int32_t, ProcessStartTime> starts,
                                  const std::set<std::string>& mutedInScan) {
    // The placeholder before the first scan saw nothing, so the first scan changed nothing.
    if (state_->snapshot.processTable != ProcessTableState::notYetRead) {
        const auto changes = changesBetween({.snapshot = state_->snapshot, .muted = state_->mutedInSnapshot},
                                            {.snapshot = snapshot, .muted = mutedInScan});
        if (!changes.empty()) {
            willChange(EngineProperty::recentChanges);
            state_->recentChanges.add(changes);
        }
    }
    state_->mutedInSnapshot = mutedInScan;
    willChange(EngineProperty::snapshot);
    state_->snapshot = std::move(snapshot);
    state_->findingStarts = std::move(starts);
    assignIsScanning(false);
}

void RerudeDozizuvEngine::refresh() {
    std::shared_ptr<MainQueue> mainQueue = state_->mainQueue.lock();
    if (!mainQueue || state_->stopped) {
        return;
    }
    followStoredSettings();
    const UserCatalogSource::Entries& userWatchers = state_->userCatalog.current();

    // Posted rather than done here, so isScanning turns true only once the main thread has finished what
    // it is doing (at start-up: after construction has returned).
    mainQueue->post([self = shared_from_this()] { self->assignIsScanning(true); });

    // A request made while the scan job posted last has not started yet, with the same muted names and the
    // same user catalog, is served by that job: it reads the machine after this request and publishes
    // after this request's step above (both queues are first in, first out), and it is still the last job,
    // so the order of publishing is kept. Without this a ps that hangs until its time limit stacks up one
    // scan per tick, which then run in a burst.
    if (const auto& latest = state_->latestScan;
        latest && !latest->started.load() && latest->muted == state_->mutedNames &&
        latest->userWatchers == userWatchers) {
        return;
    }
    auto request = std::make_shared<ScanRequest>(state_->mutedNames, userWatchers);
    state_->latestScan = request;
    state_->queue->async([weak = weak_from_this(), request = std::move(request),
                          weakQueue = state_->mainQueue] {
        request->started.store(true);
        auto engine = weak.lock();
        auto mainQueue = weakQueue.lock();
        if (!engine || !mainQueue) {
            return;
        }
        CulpritScan::Result result = engine->state_->scan.scan(request->muted, *request->userWatchers);
        // The reference moves into the publish step, so this thread lets go of the engine before the main
        // thread can: the engine is then normally destroyed on the main thread.
        mainQueue->post([engine = std::move(engine), result = std::move(result), request]() mutable {
            engine->publish(std::move(result.snapshot), std::move(result.findingStarts), request->muted);
        });
    });
}

void RerudeDozizuvEngine::stopScanning() {
    State& s = *state_;
    s.stopped = true;
    if (s.timer) {
        s.timer->invalidate();
        s.timer.reset();
    }
    s.services.machine.childProcesses->stop();
    s.queue.reset(); // drops the scans that wait, and waits for the running one
}

void RerudeDozizuvEngine::startPolling(double intervalSeconds) {
    if (state_->timer) {
        state_->timer->invalidate();
        state_->timer.reset();
    }
    auto mainQueue = state_->mainQueue.lock();
    if (!mainQueue) {
        return;
    }
    state_->timer = mainQueue->scheduleRepeating(intervalSeconds, [weak = weak_from_this()] {
        if (auto engine = weak.lock()) {
            engine->refresh();
        }
    });
}

void RerudeDozizuvEngine::revealTemporarily(double seconds) {
    if (state_->revealWorkItem) {
        state_->revealWorkItem->cancel();
    }
    assignTemporarilyRevealed(true);
    auto mainQueue = state_->mainQueue.lock();
    if (!mainQueue) {
        return;
    }
    state_->revealWorkItem = mainQueue->postAfter(seconds, [weak = weak_from_this()] {
        if (auto engine = weak.lock()) {
            engine->assignTemporarilyRevealed(false);
        }
    });
}

void RerudeDozizuvEngine::setLaunchAtLogin(bool enabled) {
    LoginItem& item = *state_->services.loginItem;
    // A refusal is not reported: the status read afterwards is the whole answer.
    if (enabled) {
        item.registerItem();
    } else {
        item.unregisterItem();
    }
    assignLaunchAtLogin(item.status() == LoginItemStatus::enabled);
}

void RerudeDozizuvEngine::quitApp(const CulpritFinding& finding, bool force) {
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
    if (auto mainQueue = state_->mainQueue.lock()) {
        mainQueue->postAfter(refreshAfterQuit, [weak = weak_from_this()] {
            if (auto engine = weak.lock()) {
                engine->refresh();
            }
        });
    }
}

void RerudeDozizuvEngine::revealInFinder(const CulpritFinding& finding) {
    if (finding.appURL) {
        state_->services.machine.workspace->revealInFileManager(*finding.appURL);
    }
}

void RerudeDozizuvEngine::toggleMute(const std::string& name) {
    followStoredSettings(); // the name toggles in the set as stored now
    std::set<std::string> names = state_->mutedNames;
    if (!names.erase(name)) {
        names.insert(name);
    }
    setMutedNames(std::move(names));
    refresh();
}

void RerudeDozizuvEngine::copyReport() {
    Pasteboard& pasteboard = *state_->services.pasteboard;
    pasteboard.clearContents();
    const DiagnosticSnapshot& shown = state_->snapshot;
    pasteboard.setString(
        shown.plainEnglishReport(state_->services.dates->mediumDateShortTime(shown.checkedAt)));
}

std::string RerudeDozizuvEngine::formatEtime(std::string_view etime) {
    return framewell::formatEtime(etime);
}

} // namespace framewell
