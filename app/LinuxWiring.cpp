#include "PlatformWiring.h"
#include "services/icu/IcuDateFormatter.h"
#include "services/linux/kernel/LinuxProcessInfo.h"
#include "services/linux/kernel/LinuxSerialQueue.h"
#include "services/linux/kernel/ProcProcessTable.h"
#include "services/linux/x11/GraphicalSession.h"
#include "services/linux/x11/RandrDisplays.h"
#include "services/linux/x11/X11DesktopActivation.h"
#include "services/linux/x11/X11Workspace.h"
#include "services/linux/xdg/XdgAutostartLoginItem.h"
#include "services/linux/xdg/XdgDirectories.h"
#include "services/posix/HeadlessDesktop.h"
#include "services/posix/HeadlessPasteboard.h"
#include "services/posix/JsonFileUserDefaults.h"
#include "services/posix/PosixChildProcesses.h"
#include "services/posix/PosixSignals.h"
#include "services/posix/PosixUserCatalogFile.h"
#include "text/UnicodeText.h"

#include <iostream>

namespace framewell::platform {

// The X11 desktop when an X server answers on $DISPLAY (also XWayland), else a headless one.
MachineServices realMachine() {
    auto signals = std::make_shared<PosixSignals>();
    MachineServices machine{
        .platform = Platform::linuxDesktop,
        .childProcesses = std::make_shared<PosixChildProcesses>(),
        .processInfo = std::make_shared<LinuxProcessInfo>(),
        .workspace = std::make_shared<HeadlessWorkspace>(),
        .displays = std::make_shared<HeadlessDisplays>(),
        .signals = signals,
        .userCatalog = std::make_shared<PosixUserCatalogFile>(XdgDirectories::framewellFile("watchers.json")),
        .processTable = std::make_shared<ProcProcessTable>(),
    };
    if (XcbConnection::open()) {
        machine.workspace = std::make_shared<X11Workspace>(
            signals, DesktopEntryIndex::Locations::fromEnvironment(), FileManagerReveal::fromEnvironment());
        machine.displays = std::make_shared<RandrDisplays>();
    }
    return machine;
}

Services commandLineServices(MachineServices machine, std::shared_ptr<MainQueue> mainQueue) {
    // The line may quote a path or a file's content: kept to one printable line.
    auto warn = [](const std::string& line) { std::cerr << "framewell: " << text::printable(line) << "\n"; };
    return Services{
        .machine = std::move(machine),
        .dates = std::make_shared<IcuDateFormatter>(),
        .defaults =
            std::make_shared<JsonFileUserDefaults>(XdgDirectories::framewellFile("settings.json"), warn),
        .loginItem = std::make_shared<XdgAutostartLoginItem>(XdgAutostartLoginItem::defaultEntryFile(),
                                                             XdgAutostartLoginItem::ownExecutable()),
        .pasteboard = std::make_shared<HeadlessPasteboard>(),
        .mainQueue = std::move(mainQueue),
        .makeSerialQueue = LinuxSerialQueue::factory(),
        .desktopActivation = std::make_shared<X11DesktopActivation>(),
        .warn = warn,
    };
}

std::optional<std::string> graphicalSessionUnavailable() {
    return GraphicalSession::unavailableReason();
}

std::optional<std::filesystem::path> ownExecutable() {
    return XdgAutostartLoginItem::ownExecutable();
}

} // namespace framewell::platform
