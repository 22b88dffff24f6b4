/*
 * Puts together the services for macOS: POSIX classes for child processes, signals, the catalog
 * file and the scan queue, and MacFrameworks factories for the workspace, displays, dates,
 * settings, login item and clipboard. A machine such as realMachine() makes is moved into
 * commandLineServices(), which adds the rest around it. No state is kept here between calls.
 */
#include "PlatformWiring.h"
#include "services/macos/DarwinProcessInfo.h"
#include "services/macos/DarwinSpawn.h"
#include "services/macos/MacFolders.h"
#include "services/macos/MacFrameworks.h"
#include "services/posix/PosixChildProcesses.h"
#include "services/posix/PosixSignals.h"
#include "services/posix/PosixUserCatalogFile.h"
#include "services/posix/ThreadSerialQueue.h"
#include "text/UnicodeText.h"

#include <iostream>
#include <unistd.h>

namespace framewell::platform {

MachineServices realMachine() {
    // Fields not named here, processTable and screenCasts among them, keep their defaults: code
    // shared with Linux can't count on them being set.
    return MachineServices{
        .platform = Platform::mac,
        .childProcesses = std::make_shared<PosixChildProcesses>(PosixChildProcesses::defaultTimeLimit,
                                                                ChildProcesses::outputLimit,
                                                                &DarwinSpawn::closeOthersByDefault),
        .processInfo = std::make_shared<DarwinProcessInfo>(),
        .workspace = MacFrameworks::workspace(),
        .displays = MacFrameworks::displays(),
        .signals = std::make_shared<PosixSignals>(),
        .userCatalog =
            std::make_shared<PosixUserCatalogFile>(MacFolders::applicationSupportFile("watchers.json")),
    };
}

Services commandLineServices(MachineServices machine, std::shared_ptr<MainQueue> mainQueue) {
    // The line may quote a path or a file's content: kept to one printable line.
    auto warn = [](const std::string& line) { std::cerr << "framewell: " << text::printable(line) << "\n"; };
    // `names` is left at its default. `warn` captures nothing, so the copy stored here stays
    // usable after this function returns.
    return Services{
        .machine = std::move(machine),
        .dates = MacFrameworks::dates(),
        .defaults = MacFrameworks::defaults(),
        .loginItem = MacFrameworks::loginItem(),
        .clipboard = MacFrameworks::clipboard(),
        .mainQueue = std::move(mainQueue),
        .makeSerialQueue = ThreadSerialQueue::factory(),
        // LaunchServices hands a later launch's reopen to the running copy itself.
        .desktopActivation = nullptr,
        .warn = warn,
    };
}

std::optional<std::string> graphicalSessionUnavailable() {
    return MacFrameworks::graphicalSessionUnavailable();
}

// With no exit status to give, the launch goes on to start the tray app.
std::optional<int> handOverToRunningTray(DesktopActivation*) {
    return std::nullopt; // LaunchServices delivers a later launch to the running copy itself
}

// runGui() finds the tray app's bundle from this path; when it is empty, it returns 2.
std::optional<std::filesystem::path> ownExecutable() {
    return DarwinProcessInfo::executablePath(static_cast<std::int32_t>(::getpid()));
}

} // namespace framewell::platform
