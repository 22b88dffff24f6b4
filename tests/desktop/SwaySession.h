#pragma once

#include "tests/support/ChildProcess.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace framewell::testing {

// A headless sway session (wlroots' headless backend, a software renderer, no input devices, XWayland on)
// on a private session bus, with waybar as its bar and tray host when asked: a real Wayland desktop for the
// tests. Sway refuses to run as root, so a root test runs it as a throwaway system user (made when
// missing, reused after), which also runs everything the test starts inside. Its folders (home, runtime,
// config, data) are under a temporary folder, removed with the object; the session's processes are
// stopped by their process group when the object goes.
class SwaySession {
public:
    struct Options {
        bool bar = true;                     // waybar, with only its tray on the right
        std::vector<std::string> swayConfig; // further lines for sway's configuration
    };

    // Nothing when the session cannot start here (sway missing, no throwaway user, a build folder that
    // user cannot reach); `whyNot` then says why.
    static std::unique_ptr<SwaySession> start(const Options& options, std::string& whyNot);
    ~SwaySession();

    // The session's variables: WAYLAND_DISPLAY, DISPLAY (XWayland), SWAYSOCK, DBUS_SESSION_BUS_ADDRESS.
    const std::map<std::string, std::string>& variables() const { return variables_; }
    std::filesystem::path folder() const { return root_; }
    std::filesystem::path runtimeDir() const { return root_ / "run"; }
    // A folder the session's user owns, made below the session's folder.
    std::filesystem::path userFolder(const std::string& relative) const;

    // Starts `argv` inside the session as its user, with the session's environment plus `environment`
    // ("NAME=value", later entries win). Standard output captured; standard error to `errorLog` if given.
    std::unique_ptr<ChildProcess> launch(const std::vector<std::string>& argv,
                                         const std::vector<std::string>& environment = {},
                                         const std::string& errorLog = {}) const;
    // Runs `argv` inside the session to its end; its standard output, or nothing when it failed.
    std::optional<std::string> run(const std::vector<std::string>& argv,
                                   const std::vector<std::string>& environment = {}) const;

    // swaymsg -t get_tree, get_outputs; swaymsg COMMAND.
    std::string tree() const;
    bool command(const std::string& swayCommand) const;
    // grim's picture of the whole layout as a PNG file.
    bool screenshot(const std::filesystem::path& png) const;

private:
    SwaySession() = default;
    std::vector<std::string> environment(const std::vector<std::string>& extra) const;
    std::vector<std::string> asUser(const std::vector<std::string>& argv) const;

    std::filesystem::path root_;
    uid_t uid_ = 0;
    gid_t gid_ = 0;
    bool switchUser_ = false;
    std::map<std::string, std::string> variables_;
    std::unique_ptr<ChildProcess> compositor_;
};

} // namespace framewell::testing
