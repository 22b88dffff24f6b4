#pragma once

#include "AppKitWorkspace.h"

namespace framewell {

// AppKitWorkspace's calls on a Mac: NSWorkspace and NSRunningApplication. The list of running
// applications is safe to read from any thread and changes only as the main run loop turns; each read
// runs in an autorelease pool of its own, so that a scan thread, which has none, keeps nothing.
class AppKitWorkspaceCalls final : public AppKitWorkspace::Calls {
public:
    std::vector<AppKitWorkspace::Fields> runningApplications() override;
    std::optional<AppKitWorkspace::Fields> applicationWithPid(std::int32_t pid) override;
    bool terminate(std::int32_t pid, bool force,
                   const std::function<bool(const AppKitWorkspace::Fields&)>& isTheOneMeant) override;
    void revealInFinder(const std::string& path) override;
};

} // namespace framewell
