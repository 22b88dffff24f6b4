#pragma once

#include "tests/desktop/XServer.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TemporaryFolder.h"

#include <chrono>
#include <memory>
#include <optional>
#include <QImage>
#include <QRect>
#include <string>
#include <thread>
#include <vector>

struct _XDisplay;

namespace framewell::testing {

// A headless desktop for end-to-end runs: an Xvfb server on a free display and, on request, the trayer
// tray host at the top (or bottom) right. Everything started here is stopped by pid when the object goes.
// (Xlib stays in the source file: its macros clash with GoogleTest's names.)
class TestDesktop {
public:
    TestDesktop() = default;
    TestDesktop(const TestDesktop&) = delete;
    TestDesktop& operator=(const TestDesktop&) = delete;
    ~TestDesktop();

    // False when Xvfb is missing or will not start; the reason is in `why`.
    bool startServer(std::string& why, const std::string& size = "1024x768");
    // A 32-pixel bar on `edge` ("top" or "bottom") that, like many small panels, reserves no space.
    // Without a tint the strip has the toolkit's default background (a light grey); with one, the strip
    // is that colour.
    bool startTray(std::string& why, std::optional<unsigned> tint = std::nullopt,
                   const std::string& edge = "top");
    void stopTray() { tray_.reset(); }
    // Openbox, with its stock four desktops, once it manages windows.
    bool startWindowManager(std::string& why);

    const std::string& name() const { return name_; }
    std::string displayEnv() const { return "DISPLAY=" + name_; }
    bool trayHostPresent() const;
    // Whether a client owns the selection `name` (e.g. _XSETTINGS_S0).
    bool selectionOwned(const std::string& name) const;
    QImage screenshot() const;
    // The screen once it has stopped changing (two pictures 50 ms apart agree), at most `timeout` later:
    // a window that was just mapped or changed has drawn itself.
    QImage settledScreenshot(std::chrono::milliseconds timeout = std::chrono::seconds(3)) const;
    QImage screenshot(const QRect& area) const;

    struct TopWindow {
        unsigned long id;
        QRect geometry;
        bool overrideRedirect;
    };
    // Mapped children of the root window whose title is exactly `title`.
    std::vector<TopWindow> windowsTitled(const std::string& title) const;

    // A window the window manager manages, as it describes it.
    struct ManagedWindow {
        unsigned long id;
        long desktop;  // _NET_WM_DESKTOP, -1 when unset
        long wmState;  // WM_STATE: 1 normal, 3 iconic (minimised), 0 unset
        bool viewable; // mapped, on the desktop shown
    };
    // The managed window titled `title` of process `pid`.
    std::optional<ManagedWindow> managedWindow(const std::string& title, int pid) const;
    // A text property of a window (e.g. _NET_STARTUP_ID), empty when unset.
    std::string textProperty(unsigned long window, const std::string& name) const;
    long currentDesktop() const;
    unsigned long activeWindow() const;
    // Whether the keyboard's focus is in `window` (it or a window inside it): the window manager names a
    // window active before the focus reaches it.
    bool hasInputFocus(unsigned long window) const;

    // Runs a short X client (xdotool, xclip) on this display and returns its standard output.
    std::string run(std::vector<std::string> argv) const;

    template <typename Condition> static bool waitFor(Condition done, std::chrono::milliseconds timeout) {
        auto until = std::chrono::steady_clock::now() + timeout;
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return true;
    }

private:
    std::string name_;
    _XDisplay* display_ = nullptr;
    std::unique_ptr<XServer> server_;
    std::unique_ptr<ChildProcess> tray_;
    std::unique_ptr<ChildProcess> windowManager_;
    std::optional<TemporaryFolder> scratch_; // openbox's home
};

} // namespace framewell::testing
