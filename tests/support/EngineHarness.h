#pragma once

#include "engine/FramewellEngine.h"
#include "services/manual/ManualLoginItem.h"
#include "services/manual/ManualMainQueue.h"
#include "services/manual/ManualSerialQueue.h"
#include "services/manual/RecordingClipboard.h"
#include "services/posix/JsonFileUserDefaults.h"
#include "services/simulated/SimulatedMachine.h"
#include "tests/support/FixedDateFormatter.h"
#include "tests/support/TemporaryFolder.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace framewell::testing {

// A real engine on a simulated machine (a folder of tests/data/machines), a main queue on a virtual clock,
// a scan queue stepped by hand, the real settings file in a temporary folder, a login item whose answers
// the test sets, a recording clipboard and fixed date texts. Any of them may be replaced before create(),
// which starts the engine, so that a test can also prepare files first.
class EngineHarness {
public:
    // Processes of the default machine, mac-with-obs.
    static constexpr std::int32_t obsPid = 501;     // a registered app, "OBS Studio", busy
    static constexpr std::int32_t zoomPid = 640;    // a registered app, "zoom.us", idle
    static constexpr std::int32_t sharingPid = 777; // a background process, "macOS Screen Sharing"

    explicit EngineHarness(const std::string& machineName = "mac-with-obs")
        : machine(SimulatedMachine::load(machinePath(machineName))),
          mainQueue(std::make_shared<ManualMainQueue>()), scans(ManualSerialQueue::create()),
          defaults(std::make_shared<JsonFileUserDefaults>(settingsFile())),
          loginItem(std::make_shared<ManualLoginItem>()), clipboard(std::make_shared<RecordingClipboard>()),
          dates(std::make_shared<FixedDateFormatter>()) {}

    // As the application does on its way out: a scan still running on a real scan thread would otherwise
    // go on past the test, and past the end of main().
    ~EngineHarness() {
        if (engine) {
            engine->stopScanning();
        }
    }
    EngineHarness(const EngineHarness&) = delete;
    EngineHarness& operator=(const EngineHarness&) = delete;

    // A machine of tests/data/machines by its name, or any machine folder by its absolute path.
    static std::string machinePath(const std::string& name) {
        if (name.starts_with('/')) {
            return name;
        }
        return std::string(FRAMEWELL_SOURCE_DIR) + "/tests/data/machines/" + name;
    }

    std::filesystem::path settingsFile() const { return folder / "config" / "framewell" / "settings.json"; }
    std::string settingsText() const { return TemporaryFolder::read(settingsFile()).value_or("<absent>"); }
    void writeSettings(std::string_view json) const { folder.write("config/framewell/settings.json", json); }

    Services services() {
        return Services{
            .machine = machineServices ? *machineServices : machine->services(),
            .dates = dates,
            .defaults = defaults,
            .loginItem = realLoginItem ? realLoginItem : loginItem,
            .clipboard = clipboard,
            .mainQueue = mainQueue,
            .makeSerialQueue = serialQueues ? serialQueues : scans->factory(),
        };
    }

    // Creates the engine and records every will-change notification it sends from then on.
    std::shared_ptr<FramewellEngine>& create() {
        engine = FramewellEngine::create(services());
        token = engine->observeWillChange([this](EngineProperty property) { notified.push_back(property); });
        return engine;
    }

    // Runs what the main queue has due, every waiting scan, then the publish steps they posted, and again,
    // until nothing is left to run at this moment of the virtual clock. Work that keeps posting more work
    // for now is a fault of its own, reported instead of looped on. Scans on a real thread (`serialQueues`
    // set) are not waited for; mainQueue->runUntil() does that.
    void settle() {
        for (int round = 0; round < 100; ++round) {
            std::size_t ran = mainQueue->runDue();
            ran += scans->runAll();
            if (ran == 0) {
                return;
            }
        }
        throw std::logic_error("settle(): the engine still posts work after 100 rounds");
    }

    // The latest snapshot's findings of either kind, by name.
    const CulpritFinding* finding(const std::string& name) const {
        const DiagnosticSnapshot& snapshot = engine->snapshot();
        for (const auto* list : {&snapshot.activeFindings, &snapshot.standbyFindings}) {
            for (const CulpritFinding& f : *list) {
                if (f.name == name) {
                    return &f;
                }
            }
        }
        return nullptr;
    }

    std::size_t count(EngineProperty property) const {
        return static_cast<std::size_t>(std::count(notified.begin(), notified.end(), property));
    }

    TemporaryFolder folder;
    std::shared_ptr<SimulatedMachine> machine;
    std::optional<MachineServices> machineServices; // replaces the simulated machine when set
    std::shared_ptr<ManualMainQueue> mainQueue;
    std::shared_ptr<ManualSerialQueue> scans;
    SerialQueueFactory serialQueues; // replaces the hand-stepped scan queue when set
    std::shared_ptr<UserDefaults> defaults;
    std::shared_ptr<ManualLoginItem> loginItem;
    std::shared_ptr<LoginItem> realLoginItem; // replaces the manual login item when set
    std::shared_ptr<RecordingClipboard> clipboard;
    std::shared_ptr<DateFormatter> dates; // IcuDateFormatter where a test reads the locale's own texts

    std::shared_ptr<FramewellEngine> engine;
    std::shared_ptr<void> token;
    std::vector<EngineProperty> notified;
};

} // namespace framewell::testing
