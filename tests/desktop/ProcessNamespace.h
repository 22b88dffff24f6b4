#pragma once

#include "tests/support/ChildProcess.h"

#include <memory>
#include <string>
#include <vector>

namespace framewell::testing {

// A machine of the test's own, as far as processes go: user, pid and mount namespaces (util-linux's
// unshare, the user mapped to itself), with /proc mounted afresh, so that a scan inside sees nothing but
// what the test starts there, whatever else runs on this machine. A shell is their first process (it
// reaps the others); it runs `script` with `arguments` as $0, $1, ..., in this process's environment plus
// `environment`, reads the test's steps from its standard input (send()), and its standard output comes
// to the test. The namespaces end with the object (and with the test thread: diesWithTest).
class ProcessNamespace {
public:
    // Nothing when this machine allows no such namespaces; `whyNot` then says why.
    static std::unique_ptr<ProcessNamespace> start(const std::string& script,
                                                   const std::vector<std::string>& arguments,
                                                   const std::vector<std::string>& environment,
                                                   std::string& whyNot);
    ~ProcessNamespace();
    ProcessNamespace(const ProcessNamespace&) = delete;
    ProcessNamespace& operator=(const ProcessNamespace&) = delete;

    // The shell: its lines (after the first, which start() reads), its end.
    ChildProcess& shell() { return *shell_; }
    // One line to the script's standard input.
    bool send(const std::string& line);

private:
    ProcessNamespace() = default;
    std::unique_ptr<ChildProcess> shell_;
    int steps_ = -1;
};

} // namespace framewell::testing
