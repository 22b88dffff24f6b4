/*
 * Checks that revealing a file asks the file manager on the session bus first and otherwise hands
 * the containing folder to xdg-open. The fixture gives a test its own folder, where a fake file
 * manager and a fake xdg-open record their arguments, so results are compared as text. The bus
 * address and the search path are passed in explicitly, which keeps the user's own session and
 * tools out of the tests. A fake writes its record in another process, so several checks poll for
 * the file before reading it.
 */
#include "services/linux/dbus/FileManagerReveal.h"

#include "tests/desktop/DiesWithTest.h"
#include "tests/desktop/PrivateBus.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/WaitUntil.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace framewell {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::ChildProcess;
using testing::diesWithTest;
using testing::PrivateBus;
using testing::TemporaryFolder;
using testing::waitUntil;

// A file that cannot be opened reads as an empty string, so a missing record shows up as a failed
// comparison.
std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Children of this process that exited and were never reaped.
int zombieChildren() {
    int zombies = 0;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        // A process may end between the listing and this open, and some entries of /proc are no
        // processes; the loop then reads no line and nothing is counted.
        std::ifstream status(entry.path() / "status");
        std::string line;
        bool zombie = false;
        bool ours = false;
        while (std::getline(status, line)) {
            zombie |= line.starts_with("State:") && line.find('Z') != std::string::npos;
            // The whole line is compared, so that parent 12 is not taken for parent 123.
            ours |= line == "PPid:\t" + std::to_string(::getpid());
        }
        zombies += zombie && ours;
    }
    return zombies;
}

// A folder with a stand-in xdg-open that records its arguments, one per line after their count.
class RevealTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir_ / "bin");
        // The script writes to a side file and renames it, so the record is complete as soon as it
        // exists. The stream is a temporary, closed at the end of this statement and so before the
        // script can be run.
        std::ofstream(dir_ / "bin" / "xdg-open")
            << "#!/bin/sh\n"
               "out=\"$(dirname \"$0\")/../xdg-open.calls\"\n"
               "{ echo \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; }"
               " > \"$out.part\" && mv \"$out.part\" \"$out\"\n";
        fs::permissions(dir_ / "bin" / "xdg-open", fs::perms::owner_all);
    }

    // The fake's folder stands before /usr/bin, so an installed xdg-open is not the one found.
    std::string searchPath() const { return "relative/bin:" + (dir_ / "bin").string() + ":/usr/bin:/bin"; }
    fs::path xdgOpenCalls() const { return dir_ / "xdg-open.calls"; }
    fs::path fileManagerCalls() const { return dir_ / "file-manager.calls"; }
    // Polls because reveal may return before the script has written its record.
    bool xdgOpenCalled() const {
        return waitUntil([&] { return fs::exists(xdgOpenCalls()); }, 5s);
    }

    std::unique_ptr<ChildProcess> fileManager(const PrivateBus& bus, bool failing) {
        std::string whyNot;
        std::vector<std::string> arguments{fileManagerCalls().string()};
        if (failing) {
            arguments.push_back("--fail");
        }
        // The address in the environment puts the fake on the private bus instead of the user's;
        // its output is captured for the line read below.
        const auto options = diesWithTest(
            {.environment = {"DBUS_SESSION_BUS_ADDRESS=" + bus.address()}, .captureOutput = true});
        auto process = ChildProcess::start(FRAMEWELL_FAKE_FILE_MANAGER, arguments, options, whyNot);
        EXPECT_TRUE(process) << whyNot;
        // Waiting for this line keeps a test from calling reveal before the fake is up. A process
        // that did not start compares as nullopt instead of being dereferenced.
        EXPECT_EQ(process ? process->readLine(10s) : std::nullopt, "ready");
        return process;
    }

    // A failed start is recorded here and returned as null, so callers assert on the result before
    // they use the address.
    std::unique_ptr<PrivateBus> bus(const std::string& serviceDir = {}) {
        std::string whyNot;
        auto bus = PrivateBus::start(serviceDir, whyNot);
        if (!bus) {
            ADD_FAILURE() << "no private bus: " << whyNot;
        }
        return bus;
    }

    TemporaryFolder dir_{"reveal"};
};

// Spaces, quotes, a command substitution, backquotes and wildcards: a shell that parsed this path
// would split or expand it, and the touch would leave a file behind as proof.
const FileUrl awkward =
    *FileUrl::fromPath("/tmp/Apps & Tools/it's \"$(touch /tmp/framewell-pwned)\"; `id` *|?/OBS Studio.app");

TEST_F(RevealTest, ShowItemsGoesToTheRunningFileManager) {
    auto session = bus();
    ASSERT_TRUE(session);
    auto manager = fileManager(*session, false);
    ASSERT_TRUE(manager);
    EXPECT_TRUE(FileManagerReveal(session->address(), searchPath()).reveal(awkward));
    EXPECT_EQ(slurp(fileManagerCalls()), awkward.toString() + "\nstartup-id=\n");
    // Something that must not happen can only be waited for, so this spends the full 300 ms when
    // the test passes.
    EXPECT_FALSE(waitUntil([&] { return fs::exists(xdgOpenCalls()); }, 300ms)) << "no second window";
}

TEST_F(RevealTest, TheBusStartsAFileManagerThatIsOnlyActivatable) {
    fs::create_directories(dir_ / "services");
    // No file manager is started by the test; the bus has to find this service file and launch the
    // fake itself when the call arrives.
    std::ofstream(dir_ / "services" / "org.freedesktop.FileManager1.service")
        << "[D-BUS Service]\nName=org.freedesktop.FileManager1\nExec=" << FRAMEWELL_FAKE_FILE_MANAGER << " "
        << fileManagerCalls().string() << "\n";
    auto session = bus((dir_ / "services").string());
    ASSERT_TRUE(session);
    EXPECT_TRUE(FileManagerReveal(session->address(), searchPath()).reveal(awkward));
    EXPECT_TRUE(waitUntil([&] { return fs::exists(fileManagerCalls()); }, 5s));
    EXPECT_EQ(slurp(fileManagerCalls()), awkward.toString() + "\nstartup-id=\n");
    EXPECT_FALSE(fs::exists(xdgOpenCalls()));
}

TEST_F(RevealTest, XdgOpenGetsTheContainingFolderAsOneArgument) {
    // The cases below copy only the addresses, so these buses and the failing file manager have to
    // stay alive until the loop is done.
    auto failingSession = bus();
    ASSERT_TRUE(failingSession);
    auto failing = fileManager(*failingSession, true);
    ASSERT_TRUE(failing);
    auto emptySession = bus();
    ASSERT_TRUE(emptySession);
    // A socket that takes connections and never says a word, as a wedged bus would.
    const fs::path silent = dir_ / "silent-bus";
    int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The structure was zeroed, so leaving out the last byte keeps the path terminated.
    std::strncpy(address.sun_path, silent.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Nothing accepts on this socket: the kernel completes connections from the backlog, so a
    // client gets connected and then waits for an answer that never comes.
    ASSERT_EQ(::listen(listener, 4), 0);
    struct Case {
        const char* what;
        std::string busAddress;
    };
    const Case cases[] = {
        {"a file manager that answers with an error", failingSession->address()},
        {"a bus where no file manager offers the service", emptySession->address()},
        {"no session bus", ""},
        {"a bus that cannot be reached", "unix:path=" + (dir_ / "no-such-socket").string()},
        {"a bus that never answers", "unix:path=" + silent.string()},
    };
    for (const Case& c : cases) {
        // Without this the record of the previous case would satisfy the wait below.
        fs::remove(xdgOpenCalls());
        auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(FileManagerReveal(c.busAddress, searchPath()).reveal(awkward)) << c.what;
        EXPECT_LT(std::chrono::steady_clock::now() - start, 4s)
            << c.what << ": the main thread waits at most briefly";
        ASSERT_TRUE(xdgOpenCalled()) << c.what;
        // The count of 1 shows that the folder arrived unsplit, although it holds spaces and
        // quotes.
        EXPECT_EQ(slurp(xdgOpenCalls()),
                  "1\n/tmp/Apps & Tools/it's \"$(touch /tmp/framewell-pwned)\"; `id` *|?\n")
            << c.what;
    }
    EXPECT_FALSE(fs::exists("/tmp/framewell-pwned")) << "nothing went through a shell";
    // The loop had xdg-open started once per case; none of those runs may be left as an unreaped
    // child.
    EXPECT_EQ(zombieChildren(), 0);
    ::close(listener);
}

TEST_F(RevealTest, NoFileManagerAndNoXdgOpenRevealsNothing) {
    EXPECT_FALSE(FileManagerReveal("", "/nonexistent:relative").reveal(awkward));
    // "." is never searched, even when it holds an xdg-open.
    fs::current_path(dir_ / "bin");
    // The working directory now holds the fake, so a search that accepted "." would find it and
    // return true.
    EXPECT_FALSE(FileManagerReveal("", ".:bin").reveal(awkward));
    // Leaves the temporary folder, so that later tests do not run inside a directory that is gone.
    fs::current_path("/");
}

// Trailing slashes go first, then the last component with the one slash before it: "/a//b//"
// becomes "/a//b" and then "/a/". The root is its own folder.
TEST(FileManagerReveal, ContainingFolder) {
    const std::pair<const char*, const char*> cases[] = {
        {"/usr/bin/obs", "/usr/bin"},
        {"/Applications/OBS.app/", "/Applications"},
        {"/a//b//", "/a/"},
        {"/opt", "/"},
        {"/", "/"},
    };
    for (const auto& [path, folder] : cases) {
        EXPECT_EQ(FileManagerReveal::containingFolder(path), folder) << path;
    }
}

} // namespace
} // namespace framewell
