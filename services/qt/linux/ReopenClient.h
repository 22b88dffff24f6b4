#pragma once

#include "services/DesktopActivation.h"

#include <chrono>
#include <string>

namespace framewell {

// A later launch's side of the reopen channel: hands the running instance the request and waits for its
// answer. The running instance may still be starting (it holds the lock before it listens) or busy with
// other connections, so a failed attempt is tried again until `patience` runs out.
class ReopenClient {
public:
    static constexpr std::chrono::milliseconds defaultPatience{5000};

    // True once the instance listening on `socketPath` took the request.
    static bool ask(const std::string& socketPath, const LaunchContext& context,
                    std::chrono::milliseconds patience = defaultPatience);

private:
    static bool attempt(const std::string& socketPath, const std::string& request,
                        std::chrono::steady_clock::time_point until);
};

} // namespace framewell
