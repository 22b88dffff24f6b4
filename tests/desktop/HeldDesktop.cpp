// A test program's stand-in that starts a desktop and waits to be killed: an X server with its window
// manager, a sway session with its bar (when sway is here), and a child that leaves for a session of its
// own. It prints its tag, then "ready", then waits; DiesWithTestTest kills it and looks for what is left.
#include "tests/desktop/DiesWithTest.h"
#include "tests/desktop/SwaySession.h"
#include "tests/desktop/XServer.h"

#include <cstdio>
#include <thread>

int main() {
    using namespace framewell::testing;
    std::printf("%s\n", TestRunReaper::environmentEntry().c_str());
    std::string why;
    auto server = XServer::startXvfb(why);
    if (!server || !server->startWindowManager(why)) {
        std::printf("no X server: %s\n", why.c_str());
        return 1;
    }
    auto sway = SwaySession::start({}, why);
    std::printf(sway ? "sway\n" : "no sway: %s\n", why.c_str());
    auto leaver = ChildProcess::start("/bin/sh", {"-c", "setsid sleep 300 & wait"}, diesWithTest({}), why);
    std::printf("ready\n");
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::minutes(2));
    return 0;
}
