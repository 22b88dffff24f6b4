/*
 * Sets up and runs a headless sway desktop in a temporary folder, then starts programs inside it.
 * start() picks the user, writes the configuration, hands the folder to that user and launches the
 * compositor, which reports its own variables back through a file. Those variables feed
 * environment(), which launch() puts around each program; run(), and through it tree(), command()
 * and screenshot(), build on launch(). When the test runs as root, asUser() puts a change of user
 * in front of each command.
 */
#include "SwaySession.h"

#include "DiesWithTest.h"
#include "tests/support/WaitUntil.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <pwd.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace framewell::testing {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr const char* throwawayUser = "framewell-sway";

// Copies the ids out at once, because getpwnam's entry lies in storage that a later lookup may
// overwrite.
std::optional<std::pair<uid_t, gid_t>> userIds(const char* name) {
    if (passwd* entry = ::getpwnam(name)) {
        return std::pair(entry->pw_uid, entry->pw_gid);
    }
    return std::nullopt;
}

// `argv` must hold at least the program. False covers a program that did not start, one that
// failed and one still running after 30 s.
bool runQuietly(const std::vector<std::string>& argv) {
    std::string whyNot;
    auto child = ChildProcess::start(argv[0], {argv.begin() + 1, argv.end()}, diesWithTest({}), whyNot);
    return child && child->waitForExit(30s) == 0;
}

// lchown changes a symbolic link itself and not what it points to, so the walk cannot give away
// files outside the tree. An error in the walk ends it quietly.
void chownTree(const fs::path& path, uid_t uid, gid_t gid) {
    ::lchown(path.c_str(), uid, gid);
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(path, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        ::lchown(it->path().c_str(), uid, gid);
    }
}

} // namespace

// The order matters: user, folder, configuration, ownership, compositor, variables, bar. A failure
// at any step drops the half-built session, and its destructor stops and removes what there is so
// far.
std::unique_ptr<SwaySession> SwaySession::start(const Options& options, std::string& whyNot) {
    for (const char* tool :
         {"/usr/bin/sway", "/usr/bin/grim", "/usr/bin/swaymsg", "/usr/bin/dbus-run-session"}) {
        if (::access(tool, X_OK) != 0) {
            whyNot = std::string(tool) + " is not installed (scripts/install-deps test installs it)";
            return nullptr;
        }
    }
    if (options.bar && ::access("/usr/bin/waybar", X_OK) != 0) {
        whyNot = "waybar is not installed";
        return nullptr;
    }
    std::unique_ptr<SwaySession> session(new SwaySession());
    session->uid_ = ::getuid();
    session->gid_ = ::getgid();
    if (session->uid_ == 0) {
        // Sway will not run as root: a system user of its own, with no home and no login.
        // Tests start sessions at the same time: on a fresh machine several make the user at once, and
        // useradd fails for all but one (the user exists, or /etc/passwd is locked meanwhile).
        if (!waitUntil(
                [] {
                    // Looks before it makes: when another test wins the race, useradd fails here,
                    // and the next round finds the user that test made.
                    return userIds(throwawayUser) ||
                           runQuietly({"/usr/sbin/useradd", "--system", "--no-create-home", "--home-dir",
                                       "/nonexistent", "--shell", "/usr/sbin/nologin", throwawayUser});
                },
                15s)) {
            whyNot = std::string("cannot make the throwaway user ") + throwawayUser + " that runs sway";
            return nullptr;
        }
        auto ids = userIds(throwawayUser);
        if (!ids) {
            whyNot = std::string("no user ") + throwawayUser;
            return nullptr;
        }
        std::tie(session->uid_, session->gid_) = *ids;
        session->switchUser_ = true;
    }
    // mkdtemp writes the real name over the X's in place, so the string must be writable and is
    // the folder's path afterwards.
    std::string pattern = (fs::temp_directory_path() / "framewell-sway-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        whyNot = "cannot make a temporary folder";
        return nullptr;
    }
    // Set only once the folder exists, as the destructor removes whatever root_ names.
    session->root_ = pattern;
    ::chmod(session->root_.c_str(), 0755);
    for (const char* dir : {"home", "run", "config/sway", "config/waybar", "data"}) {
        fs::create_directories(session->root_ / dir);
    }
    ::chmod((session->root_ / "run").c_str(), 0700);

    std::ofstream sway(session->root_ / "config/sway/config");
    // The exec line runs inside the session, where sway's variables are known. It writes them to a
    // .part file and renames that, so session.env is complete from the moment start() can see it.
    sway << "output HEADLESS-1 resolution 1280x720 position 0 0 bg #3a6ea5 solid_color\n"
            "xwayland enable\ndefault_border normal\nfont pango:DejaVu Sans 10\n"
            "exec sh -c 'env | grep -E \"^(WAYLAND_DISPLAY|DISPLAY|SWAYSOCK|DBUS_SESSION_BUS_ADDRESS)=\" > "
            "\"$XDG_RUNTIME_DIR/session.env.part\" && mv \"$XDG_RUNTIME_DIR/session.env.part\" "
            "\"$XDG_RUNTIME_DIR/session.env\"'\n";
    for (const std::string& line : options.swayConfig) {
        sway << line << "\n";
    }
    if (options.bar) {
        sway << "bar {\n    swaybar_command waybar\n}\n";
    }
    // Closed by hand to flush it: sway reads the file while this stream is still in scope. The two
    // Waybar files are temporaries, closed at the end of their statements.
    sway.close();
    std::ofstream(session->root_ / "config/waybar/config")
        << R"({"layer": "top", "position": "top", "height": 30, "modules-right": ["tray"],)"
        << R"( "tray": {"icon-size": 22, "spacing": 8}})"
        << "\n";
    std::ofstream(session->root_ / "config/waybar/style.css")
        << "* { font-family: \"DejaVu Sans\"; font-size: 13px; }\n"
           "window#waybar { background: #202020; color: #ffffff; }\n#tray { padding: 0 6px; }\n";
    // Comes after the files above are written, since a root test creates them as root. What this
    // process makes later needs its own change of owner, as in userFolder().
    chownTree(session->root_, session->uid_, session->gid_);

    // Before the compositor: the throwaway user must reach the programs the tests start.
    if (session->switchUser_ &&
        !runQuietly(session->asUser({"/usr/bin/test", "-x", FRAMEWELL_TEST_WINDOW}))) {
        whyNot = std::string("the throwaway user ") + throwawayUser + " cannot reach the build folder " +
                 fs::path(FRAMEWELL_TEST_WINDOW).parent_path().string();
        return nullptr;
    }
    // env -i drops the test's own environment, so no display or bus of an outer desktop leaks in.
    // dbus-run-session gives sway a fresh bus and ends it when sway exits.
    std::vector<std::string> argv = session->asUser(
        {"/usr/bin/env", "-i", TestRunReaper::environmentEntry(), "PATH=/usr/bin:/bin",
         "HOME=" + (session->root_ / "home").string(), "XDG_RUNTIME_DIR=" + session->runtimeDir().string(),
         "XDG_CONFIG_HOME=" + (session->root_ / "config").string(),
         "XDG_DATA_HOME=" + (session->root_ / "data").string(), "WLR_BACKENDS=headless",
         "WLR_LIBINPUT_NO_DEVICES=1", "WLR_RENDERER=pixman", "XDG_CURRENT_DESKTOP=sway",
         "XDG_SESSION_TYPE=wayland", "LANG=C.UTF-8", "/usr/bin/dbus-run-session", "--", "/usr/bin/sway", "-c",
         (session->root_ / "config/sway/config").string()});
    session->compositor_ =
        ChildProcess::start(argv[0], {argv.begin() + 1, argv.end()},
                            diesWithTest({.errors = (session->root_ / "sway.log").string()}), whyNot);
    if (!session->compositor_) {
        return nullptr;
    }
    const fs::path env = session->runtimeDir() / "session.env";
    // Stops waiting when the compositor dies; the file alone decides whether the start succeeded.
    if (!waitUntil([&] { return fs::exists(env) || !session->compositor_->running(); }, 15s) ||
        !fs::exists(env)) {
        // The folder goes with the session: the log's last lines go with the reason.
        std::ifstream log(session->root_ / "sway.log");
        std::vector<std::string> lines;
        for (std::string line; std::getline(log, line);) {
            lines.push_back(line);
        }
        whyNot = session->compositor_->running() ? "sway did not start within 15 s" : "sway ended";
        // At most the last five lines: with 12 lines i runs from 7 to 11, with 3 from 0 to 2. The
        // comparison comes first because the unsigned subtraction would wrap below five.
        for (std::size_t i = lines.size() > 5 ? lines.size() - 5 : 0; i < lines.size(); ++i) {
            whyNot += "\n  " + lines[i];
        }
        return nullptr;
    }
    std::ifstream in(env);
    for (std::string line; std::getline(in, line);) {
        // The first equals sign ends the name; a bus address has more of them in its value.
        if (auto equals = line.find('='); equals != std::string::npos) {
            session->variables_[line.substr(0, equals)] = line.substr(equals + 1);
        }
    }
    if (options.bar) {
        // Waybar's tray is the session's StatusNotifierWatcher; Qt looks for it once, at start.
        bool watcher = waitUntil(
            [&] {
                // run() reaches the private bus through DBUS_SESSION_BUS_ADDRESS in variables_, so
                // this check can only come after session.env was read.
                auto owner = session->run({"/usr/bin/dbus-send", "--session", "--print-reply",
                                           "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                                           "org.freedesktop.DBus.NameHasOwner",
                                           "string:org.kde.StatusNotifierWatcher"});
                return owner && owner->find("boolean true") != std::string::npos;
            },
            15s);
        if (!watcher) {
            whyNot = "waybar's tray did not come up";
            return nullptr;
        }
    }
    return session;
}

// A negative pid signals the whole process group. The group gets SIGKILL even when the compositor
// ended within the 3 s, as another member may outlast it. The folder goes last, when its users
// have been told to end. After an early failure there is no compositor, and an empty root_ removes
// nothing.
SwaySession::~SwaySession() {
    if (compositor_ && compositor_->running()) {
        // The session's own processes (the bus, the bar, XWayland) are in the compositor's process group.
        ::kill(-compositor_->pid(), SIGTERM);
        compositor_->waitForExit(3s);
        ::kill(-compositor_->pid(), SIGKILL);
    }
    compositor_.reset();
    std::error_code ignored;
    fs::remove_all(root_, ignored);
}

// Ownership changes for the named folder and what lies below it; parents created on the way to it
// keep the test's user.
fs::path SwaySession::userFolder(const std::string& relative) const {
    fs::path path = root_ / relative;
    fs::create_directories(path);
    chownTree(path, uid_, gid_);
    return path;
}

// With ids 998 and 997, {"sway"} becomes setpriv --reuid=998 --regid=997 --clear-groups sway.
// Clearing the groups matters because root's supplementary groups would otherwise stay with the
// process. A test not run as root gets its command back unchanged.
std::vector<std::string> SwaySession::asUser(const std::vector<std::string>& argv) const {
    if (!switchUser_) {
        return argv;
    }
    std::vector<std::string> wrapped = {"/usr/bin/setpriv", "--reuid=" + std::to_string(uid_),
                                        "--regid=" + std::to_string(gid_), "--clear-groups"};
    wrapped.insert(wrapped.end(), argv.begin(), argv.end());
    return wrapped;
}

// Fixed entries first, then the session's variables, then the caller's. Duplicates stay in the
// list: env applies them in order, so the last one holds.
std::vector<std::string> SwaySession::environment(const std::vector<std::string>& extra) const {
    std::vector<std::string> env = {TestRunReaper::environmentEntry(),
                                    "PATH=/usr/bin:/bin",
                                    "HOME=" + (root_ / "home").string(),
                                    "XDG_RUNTIME_DIR=" + runtimeDir().string(),
                                    "XDG_CONFIG_HOME=" + (root_ / "config").string(),
                                    "XDG_DATA_HOME=" + (root_ / "data").string(),
                                    "XDG_CURRENT_DESKTOP=sway",
                                    "XDG_SESSION_TYPE=wayland",
                                    "LANG=C.UTF-8"};
    for (const auto& [name, value] : variables_) {
        env.push_back(name + "=" + value);
    }
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

std::unique_ptr<ChildProcess> SwaySession::launch(const std::vector<std::string>& argv,
                                                  const std::vector<std::string>& extra,
                                                  const std::string& errorLog) const {
    std::vector<std::string> command = {"/usr/bin/env", "-i"};
    for (const std::string& entry : environment(extra)) {
        command.push_back(entry);
    }
    command.insert(command.end(), argv.begin(), argv.end());
    // Wrapped last, so that setpriv is outermost and env already runs as the session's user.
    command = asUser(command);
    std::string whyNot;
    return ChildProcess::start(command[0], {command.begin() + 1, command.end()},
                               diesWithTest({.captureOutput = true, .errors = errorLog}), whyNot);
}

std::optional<std::string> SwaySession::run(const std::vector<std::string>& argv,
                                            const std::vector<std::string>& extra) const {
    auto child = launch(argv, extra);
    if (!child) {
        return std::nullopt;
    }
    // Output is read before the exit is awaited: a program that fills the pipe would block and
    // never end if nobody were reading.
    std::string output = child->readAll(20s);
    return child->waitForExit(20s) == 0 ? std::optional(output) : std::nullopt;
}

// Empty when swaymsg failed, so a caller cannot tell that from empty output.
std::string SwaySession::tree() const {
    return run({"/usr/bin/swaymsg", "-r", "-t", "get_tree"}).value_or("");
}

bool SwaySession::command(const std::string& swayCommand) const {
    return run({"/usr/bin/swaymsg", swayCommand}).has_value();
}

bool SwaySession::screenshot(const fs::path& png) const {
    // grim runs as the session's user, who may have no right to write where `png` lies; it writes
    // into its own home and the test copies the file out. The name is fixed, so two calls at once
    // on one session would share it.
    const fs::path shot = root_ / "home" / "shot.png";
    if (!run({"/usr/bin/grim", shot.string()})) {
        return false;
    }
    std::error_code error;
    fs::copy_file(shot, png, fs::copy_options::overwrite_existing, error);
    return !error;
}

} // namespace framewell::testing
