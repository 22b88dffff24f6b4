#pragma once

#include "ChildProcess.h"
#include "TemporaryFolder.h"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace framewell::testing {

// Runs a program to its end with extra environment variables (which replace ours of the same name), no
// shell, and its output kept. Standard output goes to a file, or to a terminal (a pseudo-terminal whose
// output the test reads back, with the terminal's "\r\n" line ends turned back into "\n"), or to a full
// device, or nowhere (closed). A program still running after `limit` is stopped, and `timedOut` says so.
class CommandRun {
public:
    enum class Output { file, terminal, fullDevice, closed };

    // Long enough for any command of a test; one that hangs is stopped rather than waited on forever.
    CommandRun(const std::string& program, const std::vector<std::string>& arguments,
               const std::vector<std::string>& extraEnvironment = {}, Output outputTo = Output::file,
               std::chrono::milliseconds limit = std::chrono::minutes(5)) {
        const auto out = folder_ / "stdout";
        const auto err = folder_ / "stderr";
        int terminal = -1;
        ChildProcess::Options options{
            .environment = extraEnvironment, .output = out.string(), .errors = err.string()};
        if (outputTo == Output::terminal) {
            terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
            if (terminal < 0 || ::grantpt(terminal) != 0 || ::unlockpt(terminal) != 0) {
                throw std::runtime_error("cannot open a pseudo-terminal");
            }
            options.output = ::ptsname(terminal);
        } else if (outputTo == Output::fullDevice) {
            options.output = "/dev/full";
        } else if (outputTo == Output::closed) {
            options.output.clear();
        }
        std::string whyNot;
        auto child = ChildProcess::start(program, arguments, options, whyNot);
        if (!child) {
            throw std::runtime_error(whyNot);
        }
        const std::optional<int> exit = child->waitForExit(limit);
        timedOut = !exit;
        exitCode = exit.value_or(-1);
        child.reset();
        if (terminal >= 0) {
            output = readTerminal(terminal);
        } else {
            output = TemporaryFolder::read(out).value_or("");
        }
        errors = TemporaryFolder::read(err).value_or("");
    }

    int exitCode = -1;
    bool timedOut = false;
    std::string output;
    std::string errors;

private:
    // What the child wrote, which the terminal holds after it exited (a report fits its buffer).
    static std::string readTerminal(int terminal) {
        ::fcntl(terminal, F_SETFL, O_NONBLOCK);
        std::string text;
        char buffer[4096];
        for (ssize_t n; (n = ::read(terminal, buffer, sizeof buffer)) > 0;) {
            text.append(buffer, static_cast<std::size_t>(n));
        }
        ::close(terminal);
        for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) {
            text.erase(at, 1);
        }
        return text;
    }

    TemporaryFolder folder_;
};

} // namespace framewell::testing
