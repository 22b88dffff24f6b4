#pragma once

#include "ClientWindowWatch.h"
#include "services/linux/dbus/FileManagerReveal.h"
#include "services/linux/xdg/DesktopEntryIndex.h"
#include "services/Signals.h"
#include "services/Workspace.h"
#include "X11ClientWindows.h"

#include <memory>
#include <mutex>

namespace framewell {

// The applications of an X11 desktop (Xorg, or XWayland under a Wayland session): one per process that
// owns a client window with _NET_WM_PID.
//
// - Name and bundle identifier come from the application's desktop entry (DesktopEntryIndex says how the
//   entry is found); the bundle URL is the process's executable (/proc/PID/exe). Without an entry the
//   window's class stands in for the name, and identifier and URL are absent.
// - Activation policy: regular when one of the process's windows would be in a taskbar, else accessory.
// - Polite terminate: WM_DELETE_WINDOW to each of the process's windows that takes it, as a window manager
//   closes a window; when none does, SIGTERM instead. Forced terminate: SIGKILL.
// - A process of this user's with no window is acted on by its executable (ownProcessExecutable): shown
//   in the file manager, quit by signal.
// - Without a reachable display there are no applications; reveal still works (it needs no X).
//
// runningApplications keeps one connection for the scan thread and reads the windows again only after the
// server reported a change (ClientWindowWatch); the main-thread operations open their own per call.
class X11Workspace final : public Workspace {
public:
    // `displayName` empty: $DISPLAY.
    X11Workspace(std::shared_ptr<Signals> signals, DesktopEntryIndex::Locations entries,
                 FileManagerReveal reveal, std::string displayName = {});
    ~X11Workspace() override;

    std::vector<RunningApplication> runningApplications() override;
    std::optional<RunningApplication> applicationWithPid(std::int32_t pid) override;
    bool terminate(const RunningApplication& app) override;
    bool forceTerminate(const RunningApplication& app) override;
    std::optional<FileUrl> ownProcessExecutable(std::int32_t pid) override;
    bool revealInFileManager(const FileUrl& item) override;

private:
    std::vector<RunningApplication> applicationsOf(const std::vector<ClientWindow>& windows);

    std::shared_ptr<Signals> signals_;
    FileManagerReveal reveal_;
    std::string displayName_;

    std::mutex scanMutex_;
    ClientWindowWatch scanWindows_;
    std::vector<RunningApplication> scanApps_;
    std::uint64_t scanAppsEntries_ = 0; // the index generation scanApps_ was named from

    std::mutex indexMutex_;
    DesktopEntryIndex index_;
};

} // namespace framewell
