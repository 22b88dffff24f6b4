/*
 * Joins two sources of applications: the X11 workspace, asked first, and the process table matched
 * against desktop entries. Both lookups refresh the index and then call byProgram(), which
 * searches it as it stands. The index is shared state, so indexMutex_ is held for each refresh and
 * each search, but not while /proc is read.
 */
#include "SessionWorkspace.h"

#include "kernel/ProcessProgram.h"

#include <algorithm>
#include <charconv>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>

namespace framewell {

SessionWorkspace::SessionWorkspace(std::shared_ptr<Workspace> x11, std::shared_ptr<Signals> signals,
                                   DesktopEntryIndex::Locations entries, FileManagerReveal reveal,
                                   std::filesystem::path procRoot)
    : x11_(std::move(x11)), signals_(std::move(signals)), reveal_(std::move(reveal)),
      procRoot_(std::move(procRoot)), index_(std::move(entries)) {
}

std::vector<RunningApplication> SessionWorkspace::runningApplications() {
    std::vector<RunningApplication> apps =
        x11_ ? x11_->runningApplications() : std::vector<RunningApplication>{};
    // Pids that the X11 workspace has already reported; skipping them below keeps a process from
    // being listed twice.
    std::unordered_set<std::int32_t> named;
    for (const RunningApplication& app : apps) {
        named.insert(app.pid);
    }
    {
        std::lock_guard lock(indexMutex_);
        index_.refresh();
    }
    const uid_t self = ::getuid();
    std::error_code error;
    // The error_code forms do not throw: if the folder cannot be opened or read further, the loop
    // ends and the applications found so far are returned.
    for (auto it = std::filesystem::directory_iterator(procRoot_, error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        const std::string name = it->path().filename().string();
        std::int32_t pid = 0;
        auto [end, failed] = std::from_chars(name.data(), name.data() + name.size(), pid);
        // The whole name must be a positive number that fits in 32 bits. "self" fails to parse,
        // and "12ab" parses as 12 but stops before its end.
        if (failed != std::errc() || end != name.data() + name.size() || pid <= 0 || named.contains(pid)) {
            continue;
        }
        // Only this user's processes: another's cannot be read, and could not be quit.
        struct stat info {};
        // A process may exit between the listing and this call; stat() then fails and the entry is
        // skipped.
        if (::stat(it->path().c_str(), &info) != 0 || info.st_uid != self) {
            continue;
        }
        if (auto app = byProgram(pid)) {
            apps.push_back(std::move(*app));
        }
    }
    return apps;
}

std::optional<RunningApplication> SessionWorkspace::applicationWithPid(std::int32_t pid) {
    if (pid <= 0) {
        return std::nullopt;
    }
    if (x11_) {
        if (auto app = x11_->applicationWithPid(pid)) {
            return app;
        }
    }
    {
        std::lock_guard lock(indexMutex_);
        index_.refresh();
    }
    return byProgram(pid);
}

// Takes indexMutex_ itself, and std::mutex is not recursive, so a caller must have released the
// lock first. Gives nothing when the program cannot be read or no desktop entry matches it.
std::optional<RunningApplication> SessionWorkspace::byProgram(std::int32_t pid) {
    std::optional<DesktopEntryIndex::Program> program = ProcessProgram::read(pid, procRoot_);
    if (!program) {
        return std::nullopt;
    }
    std::optional<ApplicationEntry> entry;
    {
        std::lock_guard lock(indexMutex_);
        entry = index_.findProgram(*program);
    }
    if (!entry) {
        return std::nullopt;
    }
    return RunningApplication{
        .pid = pid,
        .localizedName = entry->name,
        .bundleIdentifier = entry->id,
        .bundleURL = FileUrl::fromPath(program->executable.string()),
        .activationPolicy = ActivationPolicy::regular,
    };
}

bool SessionWorkspace::terminate(const RunningApplication& app) {
    // To kill(), 0 means the caller's own process group and a negative pid means a group or, for
    // -1, every process it may signal, so such values stop here.
    if (app.pid <= 0) {
        return false;
    }
    // The X11 workspace closes the app's windows, or signals it when it has none that take the request.
    return x11_ ? x11_->terminate(app) : signals_->send(app.pid, SIGTERM);
}

bool SessionWorkspace::forceTerminate(const RunningApplication& app) {
    // Goes straight to the signal even for an app with X11 windows, since SIGKILL needs no
    // cooperation from it.
    return app.pid > 0 && signals_->send(app.pid, SIGKILL);
}

std::optional<FileUrl> SessionWorkspace::ownProcessExecutable(std::int32_t pid) {
    std::optional<std::filesystem::path> executable = ProcessProgram::ownExecutable(pid, procRoot_);
    return executable ? FileUrl::fromPath(executable->string()) : std::nullopt;
}

bool SessionWorkspace::revealInFileManager(const FileUrl& item) {
    return reveal_.reveal(item);
}

} // namespace framewell
