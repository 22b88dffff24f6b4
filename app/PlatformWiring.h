#pragma once

#include "services/Services.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

// What the command line needs of the platform it runs on. One wiring file per platform implements it
// (LinuxWiring.cpp, MacWiring.cpp); the build picks the file, so main.cpp never names a platform's backends.
namespace framewell::platform {

// This computer's machine services: process table, applications, displays, signals, and the user's
// catalog file.
MachineServices realMachine();

// What the engine needs besides the machine for a run without the interface: dates, settings, the login
// item, a clipboard that keeps nothing, the scan queue, warnings on stderr. `mainQueue` may be null when
// the interface brings its own.
Services commandLineServices(MachineServices machine, std::shared_ptr<MainQueue> mainQueue);

// Why the tray app cannot start here (no desktop session to show it in), or nothing when it can; checked
// before the toolkit loads, since the toolkit aborts without one. Also tells the toolkit which of the
// session's displays answers, so that it opens that one.
std::optional<std::string> graphicalSessionUnavailable();

// Before the tray app starts: when this user's tray app already runs, hands it this launch's reopen request
// (with the launch context from `activation`, when there is one) and gives the exit status; nothing when
// this launch is to start the tray app. Needs no toolkit, so a later launch loads none.
std::optional<int> handOverToRunningTray(DesktopActivation* activation);

// The running executable's own path, or nothing when the platform cannot tell.
std::optional<std::filesystem::path> ownExecutable();

} // namespace framewell::platform
