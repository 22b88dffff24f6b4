#pragma once

#include "tests/support/ChildProcess.h"
#include "XServer.h"

#include <memory>
#include <string>
#include <vector>

namespace framewell::testing {

// Starts framewell_test_window (or a copy of it under another name) on a server and waits until its windows
// are mapped.
class TestWindowProcess {
public:
    static std::string program() { return FRAMEWELL_TEST_WINDOW; }

    static std::unique_ptr<ChildProcess> start(const XServer& server,
                                               const std::vector<std::string>& arguments, std::string& whyNot,
                                               const std::string& executable = program(),
                                               const std::vector<std::string>& environment = {});
};

} // namespace framewell::testing
