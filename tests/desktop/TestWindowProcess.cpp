/*
 * Launches the window program with the server's DISPLAY entry and holds the caller until its first
 * output line.
 */
#include "TestWindowProcess.h"

#include "DiesWithTest.h"

namespace framewell::testing {

using namespace std::chrono_literals;

std::unique_ptr<ChildProcess> TestWindowProcess::start(const XServer& server,
                                                       const std::vector<std::string>& arguments,
                                                       std::string& whyNot, const std::string& executable,
                                                       const std::vector<std::string>& environment) {
    auto options = diesWithTest({.environment = environment, .captureOutput = true});
    options.environment.push_back(server.environmentEntry());
    auto window = ChildProcess::start(executable, arguments, options, whyNot);
    if (!window) {
        return nullptr;
    }
    // A timeout or a different first line counts as failure. The process handle is then dropped on
    // return, and the caller gets the reason in whyNot.
    if (window->readLine(10s) != "ready") {
        whyNot = "the test window did not come up";
        return nullptr;
    }
    return window;
}

} // namespace framewell::testing
