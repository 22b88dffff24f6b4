#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace framewell::testing {

// A display server that hangs, for what must not wait on one: a socket that takes connections and never
// answers, one whose backlog is full so that a connection never completes, and an X server that starts
// its answer to a connection setup and never finishes it (past a first look, XCB waits for the rest). It
// listens until the object goes; the last kind answers on a thread of its own.
class HungDisplayServer {
public:
    enum class Kind { silent, fullBacklog, stallsAfterSetupHeader };

    // A socket file at `path`, as a Wayland compositor makes one. Nothing when it cannot be made.
    static std::unique_ptr<HungDisplayServer> atPath(const std::filesystem::path& path, Kind kind);
    // The X display ":N" of a number that no server on this machine has, under the abstract socket name
    // where XCB looks first (no file in /tmp/.X11-unix is needed).
    static std::unique_ptr<HungDisplayServer> x11Display(Kind kind);
    ~HungDisplayServer();
    HungDisplayServer(const HungDisplayServer&) = delete;
    HungDisplayServer& operator=(const HungDisplayServer&) = delete;

    const std::string& display() const { return display_; } // ":N" for an X display

private:
    HungDisplayServer() = default;
    bool listen(Kind kind);
    void stall();

    int listener_ = -1;
    std::vector<int> held_; // connections kept open: the backlog's fillers, the stalled clients
    std::string display_;
    std::atomic<bool> stop_{false};
    std::thread answering_;
};

} // namespace framewell::testing
