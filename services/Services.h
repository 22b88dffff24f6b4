#pragma once

#include "ChildProcesses.h"
#include "DateFormatter.h"
#include "DesktopActivation.h"
#include "DisplayServices.h"
#include "LoginItem.h"
#include "MainQueue.h"
#include "Pasteboard.h"
#include "ProcessInfo.h"
#include "SerialQueue.h"
#include "Signals.h"
#include "UserDefaults.h"
#include "Workspace.h"

#include <memory>

namespace framewell {

// What a scan reads of the machine and what acts on its processes: the part that a simulated machine
// replaces as a whole.
struct MachineServices {
    std::shared_ptr<ChildProcesses> childProcesses;
    std::shared_ptr<ProcessInfo> processInfo;
    std::shared_ptr<Workspace> workspace;
    std::shared_ptr<DisplayServices> displays;
    std::shared_ptr<Signals> signals;
};

// Everything the engine and the interface are given; app/ builds it, nothing else creates services.
struct Services {
    MachineServices machine;
    std::shared_ptr<DateFormatter> dates;
    std::shared_ptr<UserDefaults> defaults;
    std::shared_ptr<LoginItem> loginItem;
    std::shared_ptr<Pasteboard> pasteboard;
    std::shared_ptr<MainQueue> mainQueue;
    SerialQueueFactory makeSerialQueue;
    // Only where a later launch hands its reopen request to the running instance itself; may be null.
    std::shared_ptr<DesktopActivation> desktopActivation = nullptr;
};

} // namespace framewell
