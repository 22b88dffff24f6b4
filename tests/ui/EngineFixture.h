#pragma once

#include "engine/RerudeDozizuvEngine.h"
#include "services/manual/ManualLoginItem.h"
#include "services/manual/ManualMainQueue.h"
#include "services/manual/ManualSerialQueue.h"
#include "services/manual/RecordingPasteboard.h"
#include "services/posix/JsonFileUserDefaults.h"
#include "services/simulated/SimulatedMachine.h"
#include "tests/support/FixedDateFormatter.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace framewell::testing {

using FixedDates = FixedDateFormatter;

// A real engine over a simulated machine, with the main queue on a virtual clock, scans stepped by hand,
// a recording clipboard and the real settings file in a private folder.
class EngineFixture {
public:
    explicit EngineFixture(const std::string& machineDir,
                           LoginItemStatus login = LoginItemStatus::notRegistered)
        : folder_(makeFolder()), machine(SimulatedMachine::load(machineDir)),
          mainQueue(std::make_shared<ManualMainQueue>()), scans(ManualSerialQueue::create()),
          pasteboard(std::make_shared<RecordingPasteboard>()),
          loginItem(std::make_shared<ManualLoginItem>(login)),
          defaults(std::make_shared<JsonFileUserDefaults>(settingsFile())),
          dates(std::make_shared<FixedDates>()) {
        engine = RerudeDozizuvEngine::create(Services{
            .machine = machine->services(),
            .dates = dates,
            .defaults = defaults,
            .loginItem = loginItem,
            .pasteboard = pasteboard,
            .mainQueue = mainQueue,
            .makeSerialQueue = scans->factory(),
        });
    }
    ~EngineFixture() {
        engine.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    // Runs every waiting scan and everything the main queue has due, until nothing is left to do now.
    void settle() {
        do {
            mainQueue->runDue();
        } while (scans->runAll() > 0);
        mainQueue->runDue();
    }

    std::filesystem::path settingsFile() const { return folder_ / "settings.json"; }
    std::string settingsText() const {
        std::ifstream in(settingsFile());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // A machine of tests/data/machines by its name, or any machine folder by its absolute path.
    static std::string machinePath(const std::string& name) {
        if (name.starts_with('/')) {
            return name;
        }
        return std::string(FRAMEWELL_SOURCE_DIR) + "/tests/data/machines/" + name;
    }

private:
    static std::filesystem::path makeFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "framewell-ui-XXXXXX").string();
        return std::filesystem::path(mkdtemp(pattern.data()));
    }

    std::filesystem::path folder_;

public:
    std::shared_ptr<SimulatedMachine> machine;
    std::shared_ptr<ManualMainQueue> mainQueue;
    std::shared_ptr<ManualSerialQueue> scans;
    std::shared_ptr<RecordingPasteboard> pasteboard;
    std::shared_ptr<ManualLoginItem> loginItem;
    std::shared_ptr<JsonFileUserDefaults> defaults;
    std::shared_ptr<FixedDates> dates;
    std::shared_ptr<RerudeDozizuvEngine> engine;
};

} // namespace framewell::testing
