/*
 * Starts a shell script through unshare and talks to it over two channels: a pipe made here
 * carries the test's lines to its standard input, and its captured output comes back through
 * ChildProcess. start() returns an object only after the shell has reported from inside, so send()
 * and shell() deal with a script that has begun.
 */
#include "ProcessNamespace.h"

#include "DiesWithTest.h"

#include <fcntl.h>
#include <unistd.h>

namespace framewell::testing {

using namespace std::chrono_literals;

std::unique_ptr<ProcessNamespace> ProcessNamespace::start(const std::string& script,
                                                          const std::vector<std::string>& arguments,
                                                          const std::vector<std::string>& environment,
                                                          std::string& whyNot) {
    // The shell reads steps[0]; the test writes steps[1], marked close-on-exec because a copy held
    // by the shell would keep its own input from ever ending.
    int steps[2];
    if (::pipe(steps) != 0) {
        whyNot = "no pipe for the steps";
        return nullptr;
    }
    ::fcntl(steps[1], F_SETFD, FD_CLOEXEC);
    std::unique_ptr<ProcessNamespace> space(new ProcessNamespace());
    // Owned from here on, so the destructor closes it on the failure returns below.
    space->steps_ = steps[1];
    // The first line tells that the shell runs inside: unshare says on stderr why it could not.
    std::vector<std::string> argv = {"-c", "echo inside; " + script};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    space->shell_ =
        ChildProcess::start("/bin/sh", argv,
                            diesWithTest({.environment = environment,
                                          .input = steps[0],
                                          .captureOutput = true,
                                          .execThrough = {"unshare", "--user", "--map-current-user", "--pid",
                                                          "--fork", "--mount-proc", "--kill-child", "--"}}),
                            whyNot);
    ::close(steps[0]);
    if (!space->shell_) {
        return nullptr;
    }
    if (space->shell_->readLine(20s) != "inside") {
        whyNot = "no process namespaces of the test's own here (unshare)";
        return nullptr;
    }
    return space;
}

ProcessNamespace::~ProcessNamespace() {
    shell_.reset();
    if (steps_ >= 0) {
        ::close(steps_);
    }
}

// A partial write counts as failure too.
bool ProcessNamespace::send(const std::string& line) {
    const std::string text = line + "\n";
    return ::write(steps_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

} // namespace framewell::testing
