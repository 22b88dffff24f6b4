#pragma once

#include <string>

namespace framewell::testing {

// What ends every process that a test program started, and their children, once the test program has
// ended, however it ended (a crash, a SIGKILL at its time limit, a ^C). Each such process carries this
// program's tag in its environment; a reaper process of its own (a shell, in a process group of its own, so
// that a kill of the test's group leaves it) waits for the test program's end and then kills every process
// whose environment holds the tag. The tag reaches what the parent-death signal and process groups miss:
// sway's XWayland, and waybar, which sway starts in a session of its own and leaves to init.
class TestRunReaper {
public:
    // "FRAMEWELL_TEST_RUN=<tag>", this program's; the first call starts the reaper. Any thread.
    static const std::string& environmentEntry();
    static constexpr const char* variable = "FRAMEWELL_TEST_RUN";
};

} // namespace framewell::testing
