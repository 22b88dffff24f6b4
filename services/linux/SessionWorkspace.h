#pragma once

#include "services/linux/dbus/FileManagerReveal.h"
#include "services/linux/xdg/DesktopEntryIndex.h"
#include "services/Signals.h"
#include "services/Workspace.h"

#include <filesystem>
#include <memory>
#include <mutex>

namespace framewell {

// The applications of a Linux session, X11 or Wayland. An application with an X11 client window is the
// X11 workspace's (`x11`, absent without an X server), named from its window. One with no X11 window (a
// native Wayland client, or an X11 app on a desktop without X) has nothing to say who it is but the program
// it runs: a process of this user whose program a desktop entry starts (DesktopEntryIndex::findProgram) is
// that entry's application, named by it, with its executable as the bundle URL (so it can be revealed)
// and a regular policy (so it can be quit).
//
// Polite terminate: the X11 workspace's for an app with X11 windows (WM_DELETE_WINDOW), else SIGTERM, what
// a compositor's close would end in for a client that has no other way to hear it. Forced: SIGKILL. The
// caller has made sure that the pid still runs the program it found (the engine checks the start time).
// A process of this user's that no desktop entry starts either is acted on by its executable alone
// (ownProcessExecutable).
class SessionWorkspace final : public Workspace {
public:
    SessionWorkspace(std::shared_ptr<Workspace> x11, std::shared_ptr<Signals> signals,
                     DesktopEntryIndex::Locations entries, FileManagerReveal reveal,
                     std::filesystem::path procRoot = "/proc");

    std::vector<RunningApplication> runningApplications() override;
    std::optional<RunningApplication> applicationWithPid(std::int32_t pid) override;
    bool terminate(const RunningApplication& app) override;
    bool forceTerminate(const RunningApplication& app) override;
    std::optional<FileUrl> ownProcessExecutable(std::int32_t pid) override;
    bool revealInFileManager(const FileUrl& item) override;

private:
    std::optional<RunningApplication> byProgram(std::int32_t pid);

    std::shared_ptr<Workspace> x11_;
    std::shared_ptr<Signals> signals_;
    FileManagerReveal reveal_;
    std::filesystem::path procRoot_;
    std::mutex indexMutex_;
    DesktopEntryIndex index_;
};

} // namespace framewell
