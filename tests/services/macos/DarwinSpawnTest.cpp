#include "services/macos/DarwinSpawn.h"

#include "services/posix/PosixChildProcesses.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace framewell {
namespace {

// A descriptor this process holds without close-on-exec (a library's, say) reaches the tools only without
// the Mac's close-by-default; standard input reaches them always (the null device when this process has
// none).
TEST(DarwinSpawn, ToolsGetTheStandardDescriptorsAndNoOther) {
    const int stray = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(stray, 3);
    const std::string fd = std::to_string(stray);
    const std::vector<std::string> script = {
        "-c", "[ -e /dev/fd/" + fd + " ] && echo stray; [ -e /dev/fd/0 ] && echo stdin; echo done"};

    PosixChildProcesses closing(PosixChildProcesses::defaultTimeLimit, ChildProcesses::outputLimit,
                                &DarwinSpawn::closeOthersByDefault);
    EXPECT_EQ(closing.run("/bin/sh", script), "stdin\ndone\n");
    PosixChildProcesses plain;
    const bool haveStdin = ::fcntl(STDIN_FILENO, F_GETFD) != -1;
    EXPECT_EQ(plain.run("/bin/sh", script), std::string("stray\n") + (haveStdin ? "stdin\n" : "") + "done\n");
    ::close(stray);
}

} // namespace
} // namespace framewell
