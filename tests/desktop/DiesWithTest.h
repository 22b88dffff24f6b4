#pragma once

#include "tests/support/ChildProcess.h"

namespace framewell::testing {

// `options` for a child that the kernel kills when the test thread that started it ends (its parent-death
// signal, set by util-linux's setpriv, which then execs the program under the same pid): a test that
// crashes, or is killed at its time limit, leaves no server behind.
inline ChildProcess::Options diesWithTest(ChildProcess::Options options) {
    options.execThrough.insert(options.execThrough.begin(), {"setpriv", "--pdeathsig", "KILL", "--"});
    return options;
}

} // namespace framewell::testing
