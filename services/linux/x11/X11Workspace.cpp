#include "X11Workspace.h"

#include "services/linux/kernel/ProcessProgram.h"
#include "text/UnicodeText.h"

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstring>
#include <iterator>
#include <unistd.h>

namespace framewell {

namespace {

// The zeroed buffer is one byte larger than the size passed, so the name is terminated even at
// full length. Failure gives an empty string.
std::string localHostName() {
    char name[HOST_NAME_MAX + 1] = {};
    return ::gethostname(name, sizeof name - 1) == 0 ? std::string(name) : std::string();
}

std::optional<FileUrl> executableOf(std::int32_t pid) {
    std::string link = "/proc/" + std::to_string(pid) + "/exe";
    // readlink adds no terminating NUL, so the returned length alone bounds the path. A completely
    // filled buffer may be a truncated path and is rejected.
    char target[PATH_MAX];
    ssize_t length = ::readlink(link.c_str(), target, sizeof target);
    if (length <= 0 || static_cast<std::size_t>(length) == sizeof target) {
        return std::nullopt; // gone, another user's process, or a path too long to be sure of
    }
    return FileUrl::fromPath(std::string_view(target, static_cast<std::size_t>(length)));
}

} // namespace

// scanWindows_ is built from displayName_, which works because the header declares displayName_
// first; members are initialised in declaration order.
X11Workspace::X11Workspace(std::shared_ptr<Signals> signals, DesktopEntryIndex::Locations entries,
                           FileManagerReveal reveal, std::string displayName)
    : signals_(std::move(signals)), reveal_(std::move(reveal)), displayName_(std::move(displayName)),
      scanWindows_(displayName_), index_(std::move(entries)) {
}

X11Workspace::~X11Workspace() = default;

std::vector<RunningApplication> X11Workspace::runningApplications() {
    std::lock_guard lock(scanMutex_);
    bool windowsChanged = false;
    const std::vector<ClientWindow>& windows = scanWindows_.windows(localHostName(), windowsChanged);
    // The desktop entries only when a window needs a name: a session without client windows (or a report
    // on a display with none) never reads them.
    std::uint64_t entries = scanAppsEntries_;
    if (!windows.empty()) {
        std::lock_guard indexLock(indexMutex_);
        index_.refresh();
        entries = index_.generation();
    }
    // Unchanged windows belong to the same processes, so their names and executables stand.
    if (windowsChanged || entries != scanAppsEntries_) {
        scanApps_ = applicationsOf(windows);
        scanAppsEntries_ = entries;
    }
    return scanApps_;
}

std::optional<RunningApplication> X11Workspace::applicationWithPid(std::int32_t pid) {
    if (pid <= 0) {
        return std::nullopt;
    }
    // A separate connection keeps this call off the scan's connection and clear of scanMutex_, so
    // it does not wait for a running scan.
    auto connection = XcbConnection::open(displayName_);
    if (!connection) {
        return std::nullopt;
    }
    std::vector<ClientWindow> windows = X11ClientWindows::read(*connection, localHostName(), {});
    // Filtering first means only this process is looked up in the index, and all that remains
    // shares one pid, so at most one application comes back.
    std::erase_if(windows, [pid](const ClientWindow& w) { return w.pid != pid; });
    std::vector<RunningApplication> apps = applicationsOf(windows);
    return apps.empty() ? std::nullopt : std::optional(apps.front());
}

// Builds one application per pid. Windows of pids 7, 9, 7 give two groups, 7 with two windows and
// then 9 with one. The groups hold pointers into `windows`, which must therefore stay unchanged
// during the call. Takes indexMutex_, so callers must not hold it.
std::vector<RunningApplication> X11Workspace::applicationsOf(const std::vector<ClientWindow>& windows) {
    if (windows.empty()) {
        return {};
    }
    struct Group {
        std::int32_t pid;
        std::vector<const ClientWindow*> windows;
    };
    std::vector<Group> groups; // in the order of each process's first window
    for (const ClientWindow& window : windows) {
        auto it =
            std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.pid == window.pid; });
        if (it == groups.end()) {
            groups.push_back({.pid = window.pid, .windows = {}});
            // Found again after push_back, which may have moved the vector's storage and
            // invalidated the old iterator.
            it = std::prev(groups.end());
        }
        it->windows.push_back(&window);
    }

    std::lock_guard lock(indexMutex_);
    index_.refresh();
    std::vector<RunningApplication> apps;
    apps.reserve(groups.size());
    for (const Group& group : groups) {
        // The first window whose class names a desktop entry speaks for the process; a process whose
        // windows name none is named by its first window's class.
        std::optional<ApplicationEntry> entry;
        for (const ClientWindow* window : group.windows) {
            if ((entry = index_.find(window->className, window->instanceName))) {
                break;
            }
        }
        // A group is created together with its first window, so front() always exists.
        const ClientWindow& first = *group.windows.front();
        // Any client sets its own class: the name stands in one line, and a blank one names nothing.
        std::optional<std::string> fallbackName = text::outsideName(first.className);
        if (!fallbackName) {
            fallbackName = text::outsideName(first.instanceName);
        }
        bool inTaskbar = std::any_of(group.windows.begin(), group.windows.end(),
                                     [](const ClientWindow* w) { return w->inTaskbar; });
        apps.push_back(RunningApplication{
            .pid = group.pid,
            .localizedName = entry ? std::optional(entry->name) : fallbackName,
            .bundleIdentifier = entry ? std::optional(entry->id) : std::nullopt,
            .bundleURL = entry ? executableOf(group.pid) : std::nullopt,
            .activationPolicy = inTaskbar ? ActivationPolicy::regular : ActivationPolicy::accessory,
        });
    }
    return apps;
}

// True means a request was delivered, not that the application has quit; it may still ask its user
// or ignore the request.
bool X11Workspace::terminate(const RunningApplication& app) {
    // Zero and negative pids address process groups when signalling, so they must not get as far
    // as a signal.
    if (app.pid <= 0) {
        return false;
    }
    std::size_t delivered = 0;
    if (auto connection = XcbConnection::open(displayName_)) {
        xcb_connection_t* c = connection->get();
        // All messages are sent before any result is checked, so the windows do not each cost a
        // round trip.
        std::vector<xcb_void_cookie_t> sent;
        for (const ClientWindow& window : X11ClientWindows::read(
                 *connection, localHostName(), {.withProtocols = true, .watchForChanges = false})) {
            if (window.pid != app.pid || !window.takesDelete) {
                continue;
            }
            xcb_client_message_event_t event;
            std::memset(&event, 0, sizeof event);
            event.response_type = XCB_CLIENT_MESSAGE;
            event.format = 32;
            event.window = window.id;
            event.type = connection->atoms().wmProtocols;
            event.data.data32[0] = connection->atoms().wmDeleteWindow;
            event.data.data32[1] = XCB_CURRENT_TIME;
            // With no event mask the server delivers the message to the client that created the
            // window.
            sent.push_back(xcb_send_event_checked(c, 0, window.id, XCB_EVENT_MASK_NO_EVENT,
                                                  reinterpret_cast<const char*>(&event)));
        }
        for (xcb_void_cookie_t cookie : sent) {
            // An error here is a window that closed in the meantime.
            xcb_generic_error_t* error = xcb_request_check(c, cookie);
            // Counts windows that took the message: three sent and one already closed leaves 2, so
            // no signal follows. If all had closed, the count is 0 and SIGTERM is sent.
            delivered += error == nullptr;
            std::free(error);
        }
    }
    // A process with no window that takes the request (or none left) gets the request a window manager's
    // "close" would escalate to.
    return delivered > 0 || signals_->send(app.pid, SIGTERM);
}

bool X11Workspace::forceTerminate(const RunningApplication& app) {
    return app.pid > 0 && signals_->send(app.pid, SIGKILL);
}

std::optional<FileUrl> X11Workspace::ownProcessExecutable(std::int32_t pid) {
    std::optional<std::filesystem::path> executable = ProcessProgram::ownExecutable(pid);
    return executable ? FileUrl::fromPath(executable->string()) : std::nullopt;
}

bool X11Workspace::revealInFileManager(const FileUrl& item) {
    return reveal_.reveal(item);
}

} // namespace framewell
