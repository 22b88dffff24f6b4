#include "PlatformProfile.h"

namespace framewell {

const PlatformProfile& PlatformProfile::of(Platform platform) {
    // Built once, thread-safely, on first use: the catalogs are themselves built on first use.
    static const PerPlatform<PlatformProfile> profiles{
        .mac =
            {
                .platform = Platform::mac,
                .catalog = knownWatchers(),
                .checks = {.captureDaemon = true, .systemProfiler = true},
                .words = DiagnosisWords::of(Platform::mac),
            },
        // Linux's capture service is PipeWire's screen casts, which the machine's ScreenCasts tells, not
        // its process table; it has no system profiler.
        .linuxDesktop =
            {
                .platform = Platform::linuxDesktop,
                .catalog = linuxWatchers(),
                .checks = {.captureDaemon = false, .systemProfiler = false},
                .words = DiagnosisWords::of(Platform::linuxDesktop),
            },
    };
    return profiles[platform];
}

} // namespace framewell
