#include "PlatformWiring.h"
#include "services/icu/IcuDateFormatter.h"
#include "services/linux/GraphicalSession.h"
#include "services/linux/HeadlessDesktop.h"
#include "services/linux/HeadlessPasteboard.h"
#include "services/linux/JsonFileUserDefaults.h"
#include "services/linux/LinuxProcessInfo.h"
#include "services/linux/LinuxSerialQueue.h"
#include "services/linux/RandrDisplays.h"
#include "services/linux/X11DesktopActivation.h"
#include "services/linux/X11Workspace.h"
#include "services/linux/XdgAutostartLoginItem.h"
#include "services/linux/XdgUserCatalogFile.h"
#include "services/posix/PosixChildProcesses.h"
#include "services/posix/PosixSignals.h"
#include "text/UnicodeText.h"

#include <iostream>

namespace framewell::platform {

// The X11 desktop when an X server answers on $DISPLAY (also XWayland), else a headless one.
MachineServices realMachine() {
    auto signals = std::make_shared<PosixSignals>();
    MachineServices machine{
        .childProcesses = std::make_shared<PosixChildProcesses>(),
        .processInfo = std::make_shared<LinuxProcessInfo>(),
        .workspace = std::make_shared<HeadlessWorkspace>(),
        .displays = std::make_shared<HeadlessDisplays>(),
        .signals = signals,
        .userCatalog = std::make_shared<XdgUserCatalogFile>(XdgUserCatalogFile::defaultFile()),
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
        .defaults = std::make_shared<JsonFileUserDefaults>(JsonFileUserDefaults::defaultFile(), warn),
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
