#pragma once

namespace framewell {

// The engine's observable properties, as named to observers.
enum class EngineProperty {
    snapshot,
    isScanning,
    temporarilyRevealed,
    quietWhenClear,
    mutedNames,
    launchAtLogin,
    recentChanges,
    notifyWhenCapturing,
};

} // namespace framewell
