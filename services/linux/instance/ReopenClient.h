#pragma once

#include "services/DesktopActivation.h"

#include <chrono>
#include <functional>
#include <optional>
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
    // As a later launch: ask(), and the exit status, 0 once the request was taken, else 1 after one line
    // on stderr.
    static int handOver(const std::string& socketPath, const LaunchContext& context);
    // Before the tray app starts: when another process holds this user's instance lock, hands it the
    // request and gives the exit status; nothing when this launch may be the first (the lock was free,
    // then let go again: the tray app takes it for itself), or when there is no private folder or usable
    // lock (the tray app runs alone and says why). A later launch so needs no toolkit at all.
    // `context` is asked only then.
    static std::optional<int> handOverToRunningInstance(const std::function<LaunchContext()>& context);
    static constexpr const char* socketName = "framewell.socket";

private:
    static bool attempt(const std::string& socketPath, const std::string& request,
                        std::chrono::steady_clock::time_point until);
};

} // namespace framewell
