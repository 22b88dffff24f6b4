#pragma once

#include "tests/support/ChildProcess.h"
#include "tests/support/TemporaryFolder.h"

#include <memory>
#include <string>
#include <vector>

namespace framewell::testing {

// An X server of a test's own, on a display number the server picks itself (-displayfd), stopped by its
// pid when the object goes. Optionally with a window manager (openbox) on it.
class XServer {
public:
    // Xvfb: one screen of `size`, one RandR output; `extra` are more of Xvfb's arguments.
    static std::unique_ptr<XServer> startXvfb(std::string& whyNot, const std::string& size = "1280x1024",
                                              std::vector<std::string> extra = {});
    // Xorg with the dummy video driver: sixteen outputs that xrandr can switch on, mirror and extend. Needs
    // root and xserver-xorg-video-dummy.
    static std::unique_ptr<XServer> startXorgDummy(std::string& whyNot);
    ~XServer();

    const std::string& display() const { return display_; } // ":N"
    int pid() const;
    std::string environmentEntry() const { return "DISPLAY=" + display_; }

    // Starts openbox and waits until it has taken over the screen (published its check window).
    bool startWindowManager(std::string& whyNot);
    void stopWindowManager();

    // Runs a program on this display (e.g. xrandr) to its end; true when it exited 0.
    bool run(const std::string& program, const std::vector<std::string>& arguments);

private:
    XServer() = default;
    bool start(const std::string& program, std::vector<std::string> arguments, std::string& whyNot);
    bool hasWindowManager() const;

    TemporaryFolder scratch_{"x"}; // the server's logs and configuration; openbox's home
    std::unique_ptr<ChildProcess> server_;
    std::unique_ptr<ChildProcess> windowManager_;
    std::string display_;
};

} // namespace framewell::testing
