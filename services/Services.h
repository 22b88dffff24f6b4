#pragma once

#include "ChildProcesses.h"
#include "Clipboard.h"
#include "DateFormatter.h"
#include "DesktopActivation.h"
#include "DisplayServices.h"
#include "LoginItem.h"
#include "MainQueue.h"
#include "model/Platform.h"
#include "NameCollation.h"
#include "ProcessInfo.h"
#include "ProcessTableSource.h"
#include "ScreenCasts.h"
#include "SerialQueue.h"
#include "Signals.h"
#include "UserCatalogFile.h"
#include "UserDefaults.h"
#include "Workspace.h"

#include <functional>
#include <memory>
#include <string>

namespace framewell {

// What a scan reads of the machine, what acts on its processes, and the machine's file of catalog entries
// of the user's own: the part that a simulated machine replaces as a whole.
struct MachineServices {
    Platform platform = Platform::mac;
    std::shared_ptr<ChildProcesses> childProcesses;
    std::shared_ptr<ProcessInfo> processInfo;
    std::shared_ptr<Workspace> workspace;
    std::shared_ptr<DisplayServices> displays;
    std::shared_ptr<Signals> signals;
    std::shared_ptr<UserCatalogFile> userCatalog = nullptr; // null: the machine has no such file
    // Where the platform reads its process table itself; null: one run of /bin/ps per scan.
    std::shared_ptr<ProcessTableSource> processTable = nullptr;
    // Null: the machine has no cast service (a Mac, whose capture daemon the process table shows).
    std::shared_ptr<ScreenCasts> screenCasts = nullptr;
};

// Everything the engine and the interface are given; app/ builds it, nothing else creates services.
struct Services {
    MachineServices machine;
    std::shared_ptr<DateFormatter> dates;
    // How the user's language orders the names of apps in lists; null: the caseless order of
    // text::compareCaseless, which every platform has.
    std::shared_ptr<NameCollation> names = nullptr;
    std::shared_ptr<UserDefaults> defaults;
    std::shared_ptr<LoginItem> loginItem;
    std::shared_ptr<Clipboard> clipboard;
    std::shared_ptr<MainQueue> mainQueue;
    SerialQueueFactory makeSerialQueue;
    // Only where a later launch hands its reopen request to the running instance itself; may be null.
    std::shared_ptr<DesktopActivation> desktopActivation = nullptr;
    // One line for the person running the program (stderr), about a file of theirs that Framewell reads
    // but cannot use; the line may quote the file and is kept to one printable line by the receiver.
    // Main thread. Empty: the lines go nowhere.
    std::function<void(const std::string& line)> warn = {};
};

} // namespace framewell
