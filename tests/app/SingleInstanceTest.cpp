// The tray app's one-instance rule with the real program: real processes, real sockets, real files. The
// interface runs on Qt's offscreen platform (a later launch needs no display), with runtime and settings
// folders of the test's own.
#include "tests/desktop/DiesWithTest.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TemporaryFolder.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <sstream>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace framewell {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::ChildProcess;
using testing::diesWithTest;
using testing::TemporaryFolder;

const std::string binary = FRAMEWELL_BINARY;
const std::string idleMac = std::string(FRAMEWELL_SOURCE_DIR) + "/examples/machines/idle-mac";

struct Session {
    Session() {
        fs::create_directory(home / "run");
        ::chmod((home / "run").c_str(), 0700);
        fs::create_directory(home / "tmp");
    }
    std::vector<std::string> env(bool withRuntimeDir = true) const {
        return {"QT_QPA_PLATFORM=offscreen",
                "DISPLAY=",
                "WAYLAND_DISPLAY=",
                "XDG_RUNTIME_DIR=" + (withRuntimeDir ? (home / "run").string() : std::string()),
                "XDG_CONFIG_HOME=" + (home / "config").string(),
                "TMPDIR=" + (home / "tmp").string(),
                // No session bus: not the bus of whoever runs the tests.
                "DBUS_SESSION_BUS_ADDRESS=unix:path=" + (home / "no-session-bus").string()};
    }
    std::unique_ptr<ChildProcess> launch(const std::vector<std::string>& arguments,
                                         bool withRuntimeDir = true,
                                         const std::string& log = "/dev/null") const {
        return ChildProcess::start(
            binary, arguments,
            diesWithTest({.environment = env(withRuntimeDir), .output = log, .errors = log}));
    }
    std::string read(const std::string& name) const {
        std::ifstream in(home / name);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    TemporaryFolder home;
};

bool waitFor(auto condition, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// Children that wait at a gate and start the program all at once when it opens: as close to the same
// moment as one machine allows, which a loop of spawns is not. Each is a shell that reads the gate, a pipe
// that no child holds open for writing, and execs the program (its arguments never pass through the shell's
// parser) once the test closes the pipe.
class SimultaneousLaunches {
public:
    SimultaneousLaunches(int count, const std::string& program, const std::vector<std::string>& arguments,
                         const std::vector<std::string>& env) {
        int gate[2];
        EXPECT_EQ(::pipe(gate), 0);
        ::fcntl(gate[0], F_SETFD, FD_CLOEXEC);
        ::fcntl(gate[1], F_SETFD, FD_CLOEXEC);
        const ChildProcess::Options options{
            .environment = env,
            .input = gate[0],
            .errors = "/dev/null",
            .execThrough = {"/bin/sh", "-c", "read -r gate; exec \"$0\" \"$@\" </dev/null"},
        };
        for (int i = 0; i < count; ++i) {
            std::string why;
            auto child = ChildProcess::start(program, arguments, diesWithTest(options), why);
            EXPECT_TRUE(child) << why;
            if (child) {
                children_.push_back(std::move(child));
            }
        }
        ::close(gate[0]);
        gate_ = gate[1];
    }
    ~SimultaneousLaunches() {
        children_.clear(); // stopped first: a gate that never opened starts nothing on the way out
        open();
    }
    void open() {
        if (gate_ >= 0) {
            ::close(std::exchange(gate_, -1));
        }
    }

    // The exit statuses of those that ended within `limit`; the others are still running (and only they
    // are kept, to be stopped at the end).
    std::vector<int> endedWithin(std::chrono::milliseconds limit, std::size_t expected) {
        std::vector<int> statuses;
        const auto until = std::chrono::steady_clock::now() + limit;
        while (statuses.size() < expected && std::chrono::steady_clock::now() < until) {
            for (auto it = children_.begin(); it != children_.end();) {
                if (auto status = (*it)->waitForExit(0ms)) {
                    statuses.push_back(*status);
                    it = children_.erase(it);
                } else {
                    ++it;
                }
            }
            std::this_thread::sleep_for(10ms);
        }
        return statuses;
    }
    std::size_t running() const { return children_.size(); }

private:
    std::vector<std::unique_ptr<ChildProcess>> children_;
    int gate_ = -1;
};

TEST(SingleInstance, LaunchesAtTheSameMomentLeaveOneRunningAndTheOthersExitZero) {
    for (int round = 0; round < 3; ++round) {
        Session session;
        SimultaneousLaunches launches(8, binary, {"--simulate", idleMac}, session.env());
        launches.open();
        std::vector<int> statuses = launches.endedWithin(15s, 7);
        // A second instance would have stayed; any other that ends does so within half a second.
        std::vector<int> late = launches.endedWithin(500ms, 1);
        statuses.insert(statuses.end(), late.begin(), late.end());
        EXPECT_EQ(launches.running(), 1u) << "round " << round;
        EXPECT_EQ(statuses, std::vector<int>(7, 0)) << "round " << round;
    }
}

TEST(SingleInstance, WithoutARuntimeDirectoryTheChannelLivesInAPrivateFolderOfOurOwn) {
    Session session;
    auto first = session.launch({"--simulate", idleMac}, false);
    ASSERT_TRUE(first);
    const fs::path folder = session.home / "tmp" / ("framewell-" + std::to_string(::geteuid()));
    ASSERT_TRUE(waitFor([&] { return fs::exists(folder / "framewell.socket"); }, 10s));
    struct stat info {};
    ASSERT_EQ(::lstat(folder.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder / "framewell.lock")));

    auto second = session.launch({}, false);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->waitForExit(10s), std::optional<int>(0));
    EXPECT_TRUE(first->running());
}

// A later launch hands over from `framewell` itself, before it would start its tray app: a copy of the
// program alone in a folder, with no `framewell-tray` beside it to start, still reaches the running one.
TEST(SingleInstance, ALaterLaunchHandsOverWithoutStartingTheTrayApp) {
    Session session;
    auto first = session.launch({"--simulate", idleMac});
    ASSERT_TRUE(first);
    ASSERT_TRUE(waitFor([&] { return fs::exists(session.home / "run" / "framewell.socket"); }, 10s));
    fs::create_directory(session.home / "alone");
    const fs::path lone = session.home / "alone" / "framewell";
    fs::copy_file(binary, lone);
    fs::permissions(lone, fs::perms::owner_all);
    const std::string log = (session.home / "later.log").string();
    auto later = ChildProcess::start(lone.string(), {"--show-results"},
                                     {.environment = session.env(), .output = log, .errors = log});
    ASSERT_TRUE(later);
    EXPECT_EQ(later->waitForExit(10s), std::optional<int>(0)) << session.read("later.log");
    EXPECT_EQ(session.read("later.log"), "");
    EXPECT_TRUE(first->running());
    // With nobody running, the lone copy is a first launch, and says that it has no tray app to start.
    first.reset();
    auto alone =
        ChildProcess::start(lone.string(), {}, {.environment = session.env(), .output = log, .errors = log});
    ASSERT_TRUE(alone);
    EXPECT_EQ(alone->waitForExit(10s), std::optional<int>(2));
    EXPECT_NE(session.read("later.log").find("cannot start the tray app"), std::string::npos)
        << session.read("later.log");
}

// Qt keeps files in a runtime folder: with XDG_RUNTIME_DIR unset or open to others it would say so on
// stderr and make <TMPDIR>/runtime-<user> of its own. It gets the folder Framewell chose instead.
TEST(SingleInstance, TheToolkitUsesTheRuntimeFolderFramewellChoseAndMakesNoneOfItsOwn) {
    for (bool openRuntimeDir : {false, true}) {
        Session session;
        if (openRuntimeDir) {
            ::chmod((session.home / "run").c_str(), 0755);
        }
        const std::string log = (session.home / "first.log").string();
        auto first = ChildProcess::start(
            binary, {"--simulate", idleMac},
            diesWithTest({.environment = session.env(openRuntimeDir), .output = log, .errors = log}));
        ASSERT_TRUE(first);
        const std::string folder = "framewell-" + std::to_string(::geteuid());
        // The socket is made once the toolkit has started.
        ASSERT_TRUE(
            waitFor([&] { return fs::exists(session.home / "tmp" / folder / "framewell.socket"); }, 10s));
        EXPECT_EQ(TemporaryFolder::names(session.home / "tmp"), std::vector<std::string>{folder});
        EXPECT_EQ(session.read("first.log").find("QStandardPaths"), std::string::npos)
            << session.read("first.log");
        EXPECT_TRUE(first->running());
    }
}

// A TMPDIR that names no folder is no place for anything: without XDG_RUNTIME_DIR the folder is the
// system's temporary one, and the toolkit, which would warn and make /runtime-<user> (a temporary folder it
// could not find is an empty path to it), gets it too. In a private mount namespace with a /tmp of its
// own, so that no other run's folder there is met.
TEST(SingleInstance, ATemporaryFolderThatDoesNotExistFallsBackToTheSystemsOwn) {
    Session session;
    std::set<fs::path> before;
    for (const auto& entry : fs::directory_iterator("/")) {
        before.insert(entry.path().filename());
    }
    std::vector<std::string> env = session.env(false);
    env.back() = "TMPDIR=" + (session.home / "no-such-folder").string();
    const std::string log = (session.home / "first.log").string();
    std::string why;
    // A checkout under /tmp (a fresh clone there) stays in sight: the program and its machine folder are
    // mounted again from the old /tmp, which is kept at /mnt in this namespace alone.
    env.push_back("KEEP_SOURCE=" + std::string(FRAMEWELL_SOURCE_DIR));
    env.push_back("KEEP_BINARY=" + fs::path(binary).parent_path().string());
    const char* script = "mount --bind /tmp /mnt && mount -t tmpfs -o mode=1777 tmpfs /tmp && "
                         "for kept in \"$KEEP_SOURCE\" \"$KEEP_BINARY\"; do case $kept in /tmp/*) "
                         "mkdir -p \"$kept\" && mount --bind \"/mnt/${kept#/tmp/}\" \"$kept\" || exit 1;; "
                         "esac; done && exec \"$0\" \"$@\"";
    auto first = ChildProcess::start(
        binary, {"--simulate", idleMac},
        {.environment = env,
         .output = log,
         .errors = log,
         .execThrough = {"unshare", "--mount", "--propagation", "private", "/bin/sh", "-c", script}},
        why);
    ASSERT_TRUE(first) << why;
    // The program's own view of the files, through its root in /proc.
    const fs::path root = "/proc/" + std::to_string(first->pid()) + "/root";
    const fs::path folder = root / "tmp" / ("framewell-" + std::to_string(::geteuid()));
    const bool listening =
        waitFor([&] { return !first->running() || fs::exists(folder / "framewell.socket"); }, 10s) &&
        first->running();
    if (!listening && session.read("first.log").find("unshare") != std::string::npos) {
        GTEST_SKIP() << "a private mount namespace is not permitted here: " << session.read("first.log");
    }
    ASSERT_TRUE(listening) << session.read("first.log");
    EXPECT_EQ(session.read("first.log").find("QStandardPaths"), std::string::npos)
        << session.read("first.log");
    for (const auto& entry : fs::directory_iterator(root)) {
        if (entry.path().filename().string().starts_with("runtime-") &&
            !before.contains(entry.path().filename())) {
            ADD_FAILURE() << "the toolkit made " << entry.path();
            fs::remove(entry.path()); // empty; made by this run
        }
    }
    EXPECT_FALSE(fs::exists(session.home / "no-such-folder"));
}

// The lock is held but nobody answers at the socket (the holder hangs before it listens): the later launch
// gives up with one line, and a line feed in the folder's name cannot start a second one.
TEST(SingleInstance, ALaterLaunchThatIsNotAnsweredSaysSoInOneLineAndExitsOne) {
    Session session;
    const fs::path runtime = session.home / "run\nframewell: forged";
    fs::create_directory(runtime);
    ::chmod(runtime.c_str(), 0700);
    int lock = ::open((runtime / "framewell.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);

    std::vector<std::string> env = session.env();
    for (std::string& entry : env) {
        if (entry.starts_with("XDG_RUNTIME_DIR=")) {
            entry = "XDG_RUNTIME_DIR=" + runtime.string();
        }
    }
    const std::string log = (session.home / "later.log").string();
    auto later =
        ChildProcess::start(binary, {}, diesWithTest({.environment = env, .output = log, .errors = log}));
    ASSERT_TRUE(later);
    EXPECT_EQ(later->waitForExit(20s), std::optional<int>(1));
    EXPECT_EQ(session.read("later.log"), "framewell: Framewell is already running, but did not answer at " +
                                             (session.home / "run\uFFFDframewell: forged").string() +
                                             "/framewell.socket; its results window could not be opened\n");
    ::close(lock);
}

// Another user made the fallback folder first and answers in it for us. A launch must neither trust it
// nor be silenced by it: it runs on its own and says why in one line.
TEST(SingleInstance, AFallbackFolderSquattedByAnotherUserIsRefusedAndTheLaunchStillRuns) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "playing another user needs root";
    }
    Session session;
    const fs::path folder = session.home / "tmp" / ("framewell-" + std::to_string(::geteuid()));
    fs::create_directory(folder);
    ::chmod(folder.c_str(), 0777);
    // The squatter's socket answers every request as the running instance would.
    int squatter = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = (folder / "framewell.socket").string();
    std::memcpy(address.sun_path, socketPath.data(), socketPath.size());
    ASSERT_EQ(::bind(squatter, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(squatter, 8), 0);
    ASSERT_EQ(::chown(socketPath.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
    std::atomic<int> answered = 0;
    std::thread answering([&] {
        while (int peer = ::accept(squatter, nullptr, nullptr)) {
            if (peer < 0) {
                return;
            }
            ::send(peer, "ok\n", 3, MSG_NOSIGNAL);
            ::close(peer);
            ++answered;
        }
    });

    const std::string log = (session.home / "first.log").string();
    auto first = session.launch({"--simulate", idleMac}, false, log);
    ASSERT_TRUE(first);
    const std::string line = "framewell: no private folder for the instance lock (" + folder.string() +
                             " belongs to another user (uid 65534)); running without a reopen channel: "
                             "another launch starts another copy\n";
    EXPECT_TRUE(waitFor([&] { return session.read("first.log").find(line) != std::string::npos; }, 10s))
        << session.read("first.log");
    // Nothing else follows: it keeps running and never knocks at the squatter's socket.
    EXPECT_FALSE(waitFor([&] { return !first->running() || answered.load() > 0; }, 500ms));
    EXPECT_TRUE(first->running());
    EXPECT_EQ(answered.load(), 0);
    // With no runtime folder to give it, the toolkit has a private one for this run alone.
    const std::vector<std::string> made = TemporaryFolder::names(session.home / "tmp");
    ASSERT_EQ(made.size(), 2u);
    EXPECT_TRUE(made[1].starts_with(folder.filename().string() + "-")) << made[1];
    struct stat info {};
    ASSERT_EQ(::lstat((session.home / "tmp" / made[1]).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    EXPECT_EQ(session.read("first.log").find("QStandardPaths"), std::string::npos)
        << session.read("first.log");

    ::shutdown(squatter, SHUT_RDWR);
    ::close(squatter);
    answering.join();
}

int descriptorsOf(pid_t pid) {
    std::error_code error;
    auto entries = fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error);
    return error ? -1 : static_cast<int>(std::distance(fs::begin(entries), fs::end(entries)));
}

// The read calls that process `pid` has made so far (/proc/PID/io): a scan of this machine reads the stat
// file of every process, one call each.
long long readCallsOf(pid_t pid) {
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    for (std::string line; std::getline(io, line);) {
        if (line.starts_with("syscr: ")) {
            return std::stoll(line.substr(7));
        }
    }
    return -1;
}

long long processCount() {
    long long count = 0;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        count += !name.empty() && std::all_of(name.begin(), name.end(), ::isdigit);
    }
    return count;
}

TEST(SingleInstance, AFloodOfIdleConnectionsLeavesTheRunningOneAnsweringAndScanning) {
    Session session;
    // Few descriptors, as for a process with many files open, so that a flood would exhaust them at once;
    // and this machine itself, so that every scan reads /proc.
    auto first = ChildProcess::start(binary, {},
                                     diesWithTest({.environment = session.env(),
                                                   .output = "/dev/null",
                                                   .errors = "/dev/null",
                                                   .execThrough = {"prlimit", "--nofile=64:64", "--"}}));
    ASSERT_TRUE(first);
    const std::string socketPath = (session.home / "run" / "framewell.socket").string();
    ASSERT_TRUE(waitFor([&] { return fs::exists(socketPath); }, 10s));
    // Its start opens descriptors after the socket (the first scan's, the toolkit's): the baseline is the
    // count once it holds still for a quarter of a second.
    int baseline = descriptorsOf(first->pid());
    int stillFor = 0;
    waitFor(
        [&] {
            const int now = descriptorsOf(first->pid());
            stillFor = now == baseline ? stillFor + 1 : 0;
            baseline = now;
            return stillFor >= 5;
        },
        5s);

    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socketPath.data(), socketPath.size());
    std::vector<int> flood;
    int peak = 0;
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (flood.size() < 300 && std::chrono::steady_clock::now() < until) {
        int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            flood.push_back(fd);
        } else {
            ::close(fd);
            std::this_thread::sleep_for(1ms);
        }
        peak = std::max(peak, descriptorsOf(first->pid()));
    }
    EXPECT_EQ(flood.size(), 300u) << "the channel stopped taking connections";
    // The channel's connections, and what a scan opens meanwhile (files under /proc).
    EXPECT_LE(peak - baseline, 16) << "descriptors: " << baseline << " before the flood, " << peak
                                   << " in it";
    EXPECT_TRUE(fs::exists(socketPath));

    // With the flood still open: a later launch is answered, and the scan it asks for reads the table.
    bool scanned = false;
    const long long readsBefore = readCallsOf(first->pid());
    const long long processes = processCount();
    std::thread watch([&] {
        scanned = waitFor([&] { return readCallsOf(first->pid()) - readsBefore >= processes / 2; }, 8s);
    });
    auto second = session.launch({});
    ASSERT_TRUE(second);
    EXPECT_EQ(second->waitForExit(10s), std::optional<int>(0));
    watch.join();
    EXPECT_TRUE(scanned) << "no scan seen";
    EXPECT_TRUE(first->running());
    for (int fd : flood) {
        ::close(fd);
    }
}

} // namespace
} // namespace framewell
