// --report on this machine, with a stand-in /bin/ps put there by a private mount namespace (Linux's).
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace framewell {
namespace {

const std::string binary = FRAMEWELL_BINARY;

// The pids of the processes whose command line holds `marker`.
std::vector<pid_t> processesWith(const std::string& marker) {
    std::vector<pid_t> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::string line = testing::TemporaryFolder::read(entry.path() / "cmdline").value_or("");
        std::replace(line.begin(), line.end(), '\0', ' ');
        if (line.find(marker) != std::string::npos) {
            found.push_back(static_cast<pid_t>(std::stoi(name)));
        }
    }
    return found;
}

// --report returns once the first scan is published; a poll may have started another scan by then (here
// the first ps takes 6 s, past the 5 s poll, and the next one hangs). That scan is stopped on the way out,
// its tool killed, instead of running on while the program's static objects are destroyed.
TEST(CommandLine, ReportLeavesNoScanOrToolRunningWhenItExits) {
    testing::TemporaryFolder folder;
    const std::string marker = "1234.0625"; // what the hanging ps sleeps: found again by it
    const auto ps = folder.write("ps", "#!/bin/sh\n"
                                       "if mkdir " +
                                           (folder / "first").string() +
                                           " 2>/dev/null; then\n"
                                           "  sleep 6; echo '    1  0.0    00:01 /sbin/launchd'\n"
                                           "else exec sleep " +
                                           marker + "; fi\n");
    std::filesystem::permissions(ps, std::filesystem::perms::owner_all | std::filesystem::perms::others_exec);
    const auto out = folder / "out";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A private mount namespace: /bin/ps is replaced for this child alone.
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount(ps.c_str(), "/bin/ps", nullptr, MS_BIND, nullptr) != 0) {
            ::_exit(77);
        }
        // No display server: the display list cannot be read, whatever desktop the test runs on.
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 1);
        ::dup2(fd, 2);
        ::execl(binary.c_str(), binary.c_str(), "--report", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) {
        GTEST_SKIP() << "a private mount namespace is not permitted here";
    }
    const std::vector<pid_t> left = processesWith("sleep " + marker);
    for (pid_t pid : left) {
        ::kill(pid, SIGKILL);
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_NE(testing::TemporaryFolder::read(out).value_or("").find(
                  "\nStatus: Could not check for display mirroring\n"),
              std::string::npos)
        << testing::TemporaryFolder::read(out).value_or("");
    EXPECT_TRUE(left.empty()) << "the second scan's ps was left running";
}

} // namespace
} // namespace framewell
