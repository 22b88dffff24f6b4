/*
 * Plays back a recorded machine. load reads a directory into MachineFiles, and services hands the
 * same object out behind most of the service interfaces, so a process ended through one of them is
 * gone from the answers of the others. Queries answer from files_; requests to quit, signal or
 * reveal are also logged in requests_. mutex_ guards both, and the helpers whose names end in
 * Locked expect the caller to hold it.
 */
#include "SimulatedMachine.h"

#include "FixedUserCatalogFile.h"
#include "MachineFileRead.h"
#include "services/posix/PosixUserCatalogFile.h"
#include "text/PsLine.h"

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <functional>

namespace framewell {

namespace fs = std::filesystem;

namespace {

// The text after the last "/", trailing slashes ignored.
std::string_view lastComponent(std::string_view path) {
    std::size_t end = path.find_last_not_of('/');
    // Nothing but slashes, or nothing at all: "///" gives "/" and "" stays "".
    if (end == std::string_view::npos) {
        return path.empty() ? path : path.substr(0, 1);
    }
    path = path.substr(0, end + 1);
    std::size_t slash = path.find_last_of('/');
    // For "/usr/bin/obs/" the trailing slash is already cut, and "obs" remains. A path without a
    // slash is its own last component.
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

} // namespace

std::shared_ptr<SimulatedMachine> SimulatedMachine::load(const fs::path& directory) {
    std::error_code error;
    const auto status = fs::status(directory, error);
    // Checked first because a missing file is no error further down: a mistyped directory would
    // otherwise load as a machine made of defaults.
    if (!fs::exists(status)) {
        throw MachineFileError(directory.string() + (status.type() == fs::file_type::not_found || !error
                                                         ? ": no such machine directory"
                                                         : ": cannot be read (" + error.message() + ")"));
    }
    if (!fs::is_directory(status)) {
        throw MachineFileError(directory.string() + ": not a directory");
    }
    MachineFiles files;
    for (const MachineFormat::ToolOutput& tool : MachineFormat::toolOutputs) {
        // An absent file stores nothing, and run then answers as for a tool that cannot start.
        files.*tool.output = readMachineFile(directory / tool.file, MachineFormat::toolOutputLimit);
    }
    for (const MachineFormat::JsonDocument& document : MachineFormat::jsonDocuments) {
        const fs::path path = directory / document.file;
        if (auto text = readMachineFile(path, MachineFormat::jsonLimit)) {
            try {
                document.parse(*text, files);
            } catch (const std::invalid_argument& reason) {
                // The parser's reason does not know the file, so the path is put in front here.
                throw MachineFileError(path.string() + ": " + reason.what());
            }
        }
    }
    // The user's own file, not the machine's output: a problem with it is the engine's to tell, not fatal,
    // in the words it has on the machine it came from.
    const fs::path catalog = directory / MachineFormat::userCatalog;
    files.userCatalogName = catalog.string();
    files.userCatalog = PosixUserCatalogFile(catalog).read();
    return fromFiles(std::move(files));
}

// The machine has to be owned by a shared_ptr from the start, since services calls
// shared_from_this, which throws without such an owner.
std::shared_ptr<SimulatedMachine> SimulatedMachine::fromFiles(MachineFiles files) {
    return std::shared_ptr<SimulatedMachine>(new SimulatedMachine(std::move(files)));
}

MachineServices SimulatedMachine::services() {
    // Each interface served by the machine shares ownership of it, so it lives as long as one of
    // them is held.
    auto self = shared_from_this();
    std::lock_guard lock(mutex_);
    return MachineServices{
        .platform = files_.platform,
        .childProcesses = self,
        .processInfo = self,
        .workspace = self,
        .displays = self,
        .signals = self,
        .userCatalog = std::make_shared<FixedUserCatalogFile>(files_.userCatalogName, files_.userCatalog),
        .screenCasts = files_.platform == Platform::linuxDesktop ? self : nullptr,
    };
}

// Starts no process. The text comes from files_, so a ps run after a quit no longer shows the rows
// that were removed. Any command line outside the table gives nothing.
std::optional<std::string> SimulatedMachine::run(const std::string& executable,
                                                 const std::vector<std::string>& arguments) {
    std::lock_guard lock(mutex_);
    for (const MachineFormat::ToolOutput& tool : MachineFormat::toolOutputs) {
        if (tool.isInvocation(executable, arguments)) {
            return files_.*tool.output;
        }
    }
    return std::nullopt;
}

std::int32_t SimulatedMachine::ownPid() const {
    std::lock_guard lock(mutex_);
    return files_.ownPid;
}

// The simulated clock stands still at the moment ps.txt was printed, so a process's elapsed time there,
// as printed, stands for its start: a row with the same pid, name and elapsed time is the same process.
std::optional<ProcessStartTime> SimulatedMachine::startTime(std::int32_t pid,
                                                            const std::string& processName) const {
    std::lock_guard lock(mutex_);
    if (!files_.psOutput) {
        return std::nullopt;
    }
    std::string_view rest = *files_.psOutput;
    while (!rest.empty()) {
        // The last line may lack its line break; find then gives npos, and the minimum makes that
        // the end of the text. For "a\nb" the first pass takes "a" and drops 2 characters, the
        // second takes "b" and drops 1, which ends the loop.
        std::size_t end = std::min(rest.find('\n'), rest.size());
        std::string_view line = rest.substr(0, end);
        const PsLine columns(line);
        // Both pid and name must match, the name against the last path component: "/usr/bin/obs"
        // answers for "obs". A row without a command cannot match.
        if (columns.pid() == pid && columns.command() && lastComponent(*columns.command()) == processName) {
            // std::hash promises equal results within one run of the program, so the value serves
            // for comparing, not for storing.
            return std::hash<std::string_view>{}(columns.column(2));
        }
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    return std::nullopt;
}

bool SimulatedMachine::isRunning(std::int32_t pid, const std::string& processName,
                                 ProcessStartTime startedAt) const {
    // startTime takes the lock. It gives nothing for a process that is gone, which equals no start
    // time, so the answer is then false.
    return startTime(pid, processName) == startedAt;
}

std::vector<RunningApplication> SimulatedMachine::runningApplications() {
    std::lock_guard lock(mutex_);
    std::vector<RunningApplication> apps;
    apps.reserve(files_.apps.size());
    for (const auto& simulated : files_.apps) {
        apps.push_back(simulated.app);
    }
    return apps;
}

std::optional<RunningApplication> SimulatedMachine::applicationWithPid(std::int32_t pid) {
    std::lock_guard lock(mutex_);
    for (const auto& simulated : files_.apps) {
        if (simulated.app.pid == pid) {
            return simulated.app;
        }
    }
    return std::nullopt;
}

bool SimulatedMachine::terminate(const RunningApplication& app) {
    std::lock_guard lock(mutex_);
    // Logged before the lookup, so that a request for an unknown pid is recorded as well.
    requests_.push_back({.kind = "terminate", .pid = app.pid, .signal = 0, .path = {}});
    auto it = std::find_if(files_.apps.begin(), files_.apps.end(),
                           [&](const SimulatedApp& simulated) { return simulated.app.pid == app.pid; });
    if (it == files_.apps.end()) {
        return false;
    }
    // An application that refuses stays in place, yet the result is true: it says that the request
    // reached the application, not that it ended.
    if (!it->refusesQuit) {
        removeProcessLocked(app.pid);
    }
    return true;
}

bool SimulatedMachine::forceTerminate(const RunningApplication& app) {
    std::lock_guard lock(mutex_);
    requests_.push_back({.kind = "forceTerminate", .pid = app.pid, .signal = 0, .path = {}});
    // Unlike terminate, this also accepts a pid that appears only in the ps text, and it does not
    // ask whether the application refuses to quit.
    if (!hasProcessLocked(app.pid)) {
        return false;
    }
    removeProcessLocked(app.pid);
    return true;
}

bool SimulatedMachine::revealInFileManager(const FileUrl& item) {
    std::lock_guard lock(mutex_);
    requests_.push_back({.kind = "reveal", .pid = 0, .signal = 0, .path = item.path()});
    return true;
}

ActiveDisplayList SimulatedMachine::activeDisplayList(std::uint32_t maxCount) {
    std::lock_guard lock(mutex_);
    ActiveDisplayList list{.error = files_.displayError, .ids = {}};
    // A failed query carries its error and no ids, even when displays are recorded.
    if (list.error != 0) {
        return list;
    }
    for (const auto& display : files_.displays) {
        // Cuts the list without an error: of 20 displays, a caller that asks for 16 gets the first
        // 16.
        if (list.ids.size() >= maxCount) {
            break;
        }
        list.ids.push_back(display.id);
    }
    return list;
}

bool SimulatedMachine::isInMirrorSet(DisplayId display) {
    std::lock_guard lock(mutex_);
    // An id that is not in the list counts as not mirrored.
    return std::any_of(files_.displays.begin(), files_.displays.end(),
                       [&](const SimulatedDisplay& d) { return d.id == display && d.inMirrorSet; });
}

bool SimulatedMachine::send(std::int32_t pid, int signal) {
    std::lock_guard lock(mutex_);
    requests_.push_back({.kind = "signal", .pid = pid, .signal = signal, .path = {}});
    if (!hasProcessLocked(pid)) {
        return false;
    }
    // Just these two signals end a process, SIGTERM even an application that refuses to quit.
    // Another signal to a process that exists returns true and changes nothing.
    if (signal == SIGTERM || signal == SIGKILL) {
        removeProcessLocked(pid);
    }
    return true;
}

ScreenCastsReading SimulatedMachine::current() {
    std::lock_guard lock(mutex_);
    return files_.screenCasts;
}

std::vector<SimulatedMachine::Request> SimulatedMachine::requests() const {
    std::lock_guard lock(mutex_);
    // Returns a copy in the order the requests came, so the caller can look through it without the
    // lock.
    return requests_;
}

// A process exists if either source knows it: an application may have no ps row, and most ps rows
// need not be applications.
bool SimulatedMachine::hasProcessLocked(std::int32_t pid) const {
    if (std::any_of(files_.apps.begin(), files_.apps.end(),
                    [&](const SimulatedApp& simulated) { return simulated.app.pid == pid; })) {
        return true;
    }
    if (!files_.psOutput) {
        return false;
    }
    std::string_view rest = *files_.psOutput;
    while (!rest.empty()) {
        std::size_t end = std::min(rest.find('\n'), rest.size());
        if (PsLine(rest.substr(0, end)).pid() == pid) {
            return true;
        }
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    return false;
}

// Removes the pid from the applications, the casts and the ps text together, so that later answers
// agree with each other.
void SimulatedMachine::removeProcessLocked(std::int32_t pid) {
    std::erase_if(files_.apps, [&](const SimulatedApp& simulated) { return simulated.app.pid == pid; });
    // A process that ends takes the casts it received with it.
    std::erase_if(files_.screenCasts.casts, [&](const ScreenCast& cast) { return cast.pid == pid; });
    // No ps text has to stay no text: an empty string would mean a tool that runs and prints
    // nothing.
    if (!files_.psOutput) {
        return;
    }
    // The rows are gathered in a new string because rest points into the old one, which must stay
    // unchanged until the loop ends.
    std::string kept;
    std::string_view rest = *files_.psOutput;
    while (!rest.empty()) {
        std::size_t end = rest.find('\n');
        // The line keeps its line break, so the remaining rows are copied byte for byte.
        std::string_view line = rest.substr(0, end == std::string_view::npos ? rest.size() : end + 1);
        // A row whose pid cannot be read compares unequal and is kept.
        if (PsLine(line).pid() != pid) {
            kept.append(line);
        }
        rest.remove_prefix(line.size());
    }
    files_.psOutput = std::move(kept);
}

} // namespace framewell
