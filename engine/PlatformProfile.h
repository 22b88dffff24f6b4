#pragma once

#include "model/DiagnosisWords.h"
#include "model/Platform.h"
#include "PlatformChecks.h"
#include "WatcherCatalog.h"

#include <vector>

namespace framewell {

// All that the engine knows of a platform, in one place: the built-in catalog its processes are matched
// against, the checks that apply to it and the words its diagnosis speaks. The engine takes its machine's
// profile once, when it is built, and hands it out (FramewellEngine::profile): the scan and the display
// checks read it, and the interface picks its own words for the profile's platform (InterfaceWords::of).
// Profiles are built once, on first use, and never change; any thread may read them.
struct PlatformProfile {
    Platform platform;
    const std::vector<KnownWatcher>& catalog;
    PlatformChecks checks;
    const DiagnosisWords& words;

    static const PlatformProfile& of(Platform platform);
};

} // namespace framewell
