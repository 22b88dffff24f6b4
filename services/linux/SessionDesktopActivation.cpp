#include "SessionDesktopActivation.h"

#include <cstdlib>

namespace framewell {

LaunchContext SessionDesktopActivation::launchContext() {
    LaunchContext context = x11_.launchContext();
    if (const char* token = std::getenv("XDG_ACTIVATION_TOKEN")) {
        context.activationToken = token;
    }
    return context;
}

void SessionDesktopActivation::endOwnLaunch() {
    x11_.endOwnLaunch();
}

void SessionDesktopActivation::bringForward(std::uint64_t nativeWindow, const LaunchContext& context) {
    x11_.bringForward(nativeWindow, context);
}

} // namespace framewell
