#include "LinuxWiring.h"

#include "PlatformWiring.h"
#include "ProgramLayout.h"
#include "services/icu/IcuDateFormatter.h"
#include "services/icu/IcuNameCollation.h"
#include "services/linux/GraphicalSession.h"
#include "services/linux/instance/ReopenClient.h"
#include "services/linux/kernel/LinuxProcessInfo.h"
#include "services/linux/kernel/ProcProcessTable.h"
#include "services/linux/pipewire/PipeWireScreenCasts.h"
#include "services/linux/SessionDesktopActivation.h"
#include "services/linux/SessionWorkspace.h"
#include "services/linux/wayland/WaylandOutputDisplays.h"
#include "services/linux/wayland/WaylandSocket.h"
#include "services/linux/x11/RandrDisplays.h"
#include "services/linux/x11/X11Socket.h"
#include "services/linux/x11/X11Workspace.h"
#include "services/linux/xdg/XdgAutostartLoginItem.h"
#include "services/linux/xdg/XdgDirectories.h"
#include "services/posix/HeadlessClipboard.h"
#include "services/posix/HeadlessDesktop.h"
#include "services/posix/JsonFileUserDefaults.h"
#include "services/posix/PosixChildProcesses.h"
#include "services/posix/PosixSignals.h"
#include "services/posix/PosixUserCatalogFile.h"
#include "services/posix/ThreadSerialQueue.h"
#include "text/UnicodeText.h"

#include <cstdlib>
#include <iostream>

namespace framewell::platform {

// The X11 desktop when an X server answers on $DISPLAY (also XWayland), the Wayland one when a compositor
// answers on $WAYLAND_DISPLAY, both under XWayland; else a headless one.
MachineServices realMachine() {
    auto signals = std::make_shared<PosixSignals>();
    auto processInfo = std::make_shared<LinuxProcessInfo>();
    MachineServices machine{
        .platform = Platform::linuxDesktop,
        .childProcesses = std::make_shared<PosixChildProcesses>(),
        .processInfo = processInfo,
        .workspace = std::make_shared<HeadlessWorkspace>(),
        .displays = std::make_shared<HeadlessDisplays>(),
        .signals = signals,
        .userCatalog = std::make_shared<PosixUserCatalogFile>(XdgDirectories::framewellFile("watchers.json")),
        .processTable = std::make_shared<ProcProcessTable>(),
        // Connects on the first scan, whatever the desktop: PipeWire runs without one too.
        .screenCasts = std::make_shared<PipeWireScreenCasts>(processInfo),
    };
    // An X server that takes the connection and never sends its setup would hold XCB for ever: the probe
    // bounds that wait.
    const char* display = std::getenv("DISPLAY");
    const X11Socket::State x11 =
        display && *display ? X11Socket::probe(display) : X11Socket::State::unreachable;
    if ((x11 == X11Socket::State::answers || x11 == X11Socket::State::cannotTell) && XcbConnection::open()) {
        machine.workspace = std::make_shared<X11Workspace>(
            signals, DesktopEntryIndex::Locations::fromEnvironment(), FileManagerReveal::fromEnvironment());
        machine.displays = std::make_shared<RandrDisplays>();
    }
    const char* waylandDisplay = std::getenv("WAYLAND_DISPLAY");
    const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR");
    auto socket = waylandDisplay && *waylandDisplay
                      ? WaylandSocket::path(waylandDisplay, runtimeDir ? runtimeDir : "")
                      : std::nullopt;
    if (socket && WaylandSocket::probe(*socket) == WaylandSocket::State::answers) {
        // Its native clients have no X11 window to tell who they are: they are known by the program they
        // run.
        auto x11 = std::dynamic_pointer_cast<X11Workspace>(machine.workspace);
        machine.workspace =
            std::make_shared<SessionWorkspace>(x11, signals, DesktopEntryIndex::Locations::fromEnvironment(),
                                               FileManagerReveal::fromEnvironment());
        // The compositor knows its outputs better than its XWayland, which copies them into RandR.
        if (WaylandOutputDisplays::offeredAt()) {
            machine.displays = std::make_shared<WaylandOutputDisplays>();
        }
    }
    return machine;
}

std::optional<std::filesystem::path> loginProgram() {
    auto self = ownExecutable();
    return self ? std::optional(ProgramLayout::launcherOf(*self)) : std::nullopt;
}

Services commandLineServices(MachineServices machine, std::shared_ptr<MainQueue> mainQueue) {
    // The line may quote a path or a file's content: kept to one printable line.
    auto warn = [](const std::string& line) { std::cerr << "framewell: " << text::printable(line) << "\n"; };
    return Services{
        .machine = std::move(machine),
        .dates = std::make_shared<IcuDateFormatter>(),
        .names = std::make_shared<IcuNameCollation>(),
        .defaults =
            std::make_shared<JsonFileUserDefaults>(XdgDirectories::framewellFile("settings.json"), warn),
        .loginItem = std::make_shared<XdgAutostartLoginItem>(XdgAutostartLoginItem::defaultEntryFile(),
                                                             loginProgram()),
        .clipboard = std::make_shared<HeadlessClipboard>(),
        .mainQueue = std::move(mainQueue),
        .makeSerialQueue = ThreadSerialQueue::factory(),
        .desktopActivation = std::make_shared<SessionDesktopActivation>(),
        .warn = warn,
    };
}

std::optional<std::string> graphicalSessionUnavailable() {
    return GraphicalSession::prepare();
}

std::optional<int> handOverToRunningTray(DesktopActivation* activation) {
    // The launch context only once another instance is known to run: it may ask the X server for its time.
    return ReopenClient::handOverToRunningInstance(
        [activation] { return activation ? activation->launchContext() : LaunchContext{}; });
}

std::optional<std::filesystem::path> ownExecutable() {
    return XdgAutostartLoginItem::ownExecutable();
}

} // namespace framewell::platform
