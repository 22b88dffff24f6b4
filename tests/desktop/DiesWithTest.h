#pragma once

#include "tests/desktop/TestRunReaper.h"
#include "tests/support/ChildProcess.h"

namespace framewell::testing {

// `options` for a child that the kernel kills when the test thread that started it ends (its parent-death
// signal, set by util-linux's setpriv, which then execs the program under the same pid): a test that
// crashes, or is killed at its time limit, leaves no server behind. What the child starts in turn carries
// the test program's tag and ends with it too (TestRunReaper). The child has a process group of its own,
// so that a ^C at the terminal reaches the test alone and the test's end, not the terminal, ends it.
inline ChildProcess::Options diesWithTest(ChildProcess::Options options) {
    options.execThrough.insert(options.execThrough.begin(), {"setpriv", "--pdeathsig", "KILL", "--"});
    options.environment.insert(options.environment.begin(), TestRunReaper::environmentEntry());
    options.ownProcessGroup = true;
    return options;
}

} // namespace framewell::testing
