#pragma once

#include <string>
#include <vector>

namespace framewell {

// Starts a program that outlives the call and is never waited for, without leaving a zombie: a short-lived
// intermediate child starts it and exits at once, so the program is adopted (and reaped) by init or the
// session's subreaper. The program runs in a session of its own with standard input from /dev/null and no
// descriptor of ours beyond standard output and error. No shell, no PATH search: `executable` is a path.
class DetachedLaunch {
public:
    // True when the program was started (its exec succeeded); its own outcome is not known.
    static bool start(const std::string& executable, const std::vector<std::string>& arguments);

    // The first executable regular file named `name` in the absolute directories of the colon-separated
    // `searchPath` (relative entries such as "." are skipped: a launcher must not run what happens to lie
    // in the current directory). Empty when there is none.
    static std::string findInPath(const std::string& name, const std::string& searchPath);
};

} // namespace framewell
