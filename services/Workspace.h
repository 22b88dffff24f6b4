#pragma once

#include "model/FileUrl.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace framewell {

enum class ActivationPolicy {
    regular,    // an ordinary app with a window in the taskbar / Dock
    accessory,  // windows of its own but no taskbar entry
    prohibited, // no interface of its own
};

struct RunningApplication {
    std::int32_t pid;
    std::optional<std::string> localizedName;
    std::optional<std::string> bundleIdentifier;
    std::optional<FileUrl> bundleURL;
    ActivationPolicy activationPolicy;

    bool operator==(const RunningApplication&) const = default;
};

// The desktop's registered applications and what can be done to them.
class Workspace {
public:
    virtual ~Workspace() = default;

    // Every registered application, one entry per process. Called on the scan thread; a backend that
    // needs a connection to the desktop uses one of that thread's own, never the toolkit's.
    virtual std::vector<RunningApplication> runningApplications() = 0;

    // The registered application of process `pid`, or nothing for a process that is not one.
    // Main thread.
    virtual std::optional<RunningApplication> applicationWithPid(std::int32_t pid) = 0;

    // A polite request to quit (the app may ask to save, or refuse); or an immediate one. The result only
    // says whether the request could be delivered, and callers ignore it. Main thread.
    virtual bool terminate(const RunningApplication& app) = 0;
    virtual bool forceTerminate(const RunningApplication& app) = 0;

    // A process of this user's own that is no registered application (a recorder started from a terminal,
    // a helper with no window): its executable, where the platform lets the interface act on such a
    // process as on an app (show it in the file manager; quit it by signal, SIGTERM then SIGKILL). Nothing
    // for another user's process, one that is gone, or on a platform whose interface acts on applications
    // alone (a Mac). Scan thread.
    virtual std::optional<FileUrl> ownProcessExecutable(std::int32_t pid) = 0;

    // Brings the file manager forward with `item` selected. Main thread. The path is handed over as one
    // argument, never through a shell.
    virtual bool revealInFileManager(const FileUrl& item) = 0;
};

} // namespace framewell
