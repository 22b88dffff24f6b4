#pragma once

#include "services/DesktopActivation.h"

#include <functional>
#include <memory>
#include <string>

namespace framewell {

// One tray app per user, settled before the toolkit starts: the first launch keeps running, and a later
// one hands its request (open the results window) to it and leaves. Each platform's tray wiring claims it
// (TrayServices::claimInstance). On the Mac LaunchServices keeps one instance of the bundle and delivers a
// later launch to the running one as a reopen event: there a launch has nothing to claim.
class SingleInstance {
public:
    enum class Role {
        first, // the one instance: serve() once the event loop exists
        later, // another instance runs: handOver() and exit
        alone, // runs without reopen requests, because the platform delivers them itself or because the
               // machinery cannot be used here (note() then says why)
    };

    // Answers reopen requests for as long as it lives.
    class Serving {
    public:
        virtual ~Serving() = default;
    };

    virtual ~SingleInstance() = default;

    virtual Role role() const = 0;
    // The one line to print about this launch (it runs alone against its will, or serve() failed), or
    // empty.
    virtual const std::string& note() const = 0;

    // As a later launch: hands `context` to the running instance; the exit status (0 once it took the
    // request, else 1 after a line on stderr).
    virtual int handOver(const LaunchContext& context) = 0;
    // As the first, on the main thread once the toolkit's event loop exists: `onReopen` runs there for
    // each later launch, with its context, for as long as the caller keeps what comes back (no longer than
    // this object). Nothing, with note() set, when requests cannot be received.
    virtual std::unique_ptr<Serving> serve(std::function<void(const LaunchContext&)> onReopen) = 0;
};

} // namespace framewell
