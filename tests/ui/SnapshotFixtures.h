/*
 * Builds model values for view tests without running a scan. The helpers return independent
 * values, which a test can combine by adding findings and issues to a snapshot.
 */
#pragma once

#include "model/DiagnosticSnapshot.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace framewell::testing {

// A finding as the scan builds one, with the fields that the views look at made explicit.
inline CulpritFinding finding(std::string name, std::optional<std::int32_t> pid, bool canQuit = true,
                              bool withApp = true, WatchSeverity severity = WatchSeverity::watch) {
    // The id joins name and pid, as in "Loom-4410", or "Loom-none" without a pid. Two findings
    // with the same name and no pid therefore get equal ids.
    std::string id = name + "-" + (pid ? std::to_string(*pid) : std::string("none"));
    return CulpritFinding{
        .id = id,
        .name = name,
        .processName = name,
        .pid = pid,
        .bundleId = std::nullopt,
        .appURL = withApp ? FileUrl::fromPath("/Applications/" + name + ".app") : std::nullopt,
        .cpuPercent = 3.0,
        .uptime = "7m",
        .severity = severity,
        .headline = severity == WatchSeverity::clear ? "Open" : "Check sharing status",
        .plainExplanation = name + " can hold a capture session.",
        .fixHint = "Quit " + name + ".",
        .canQuit = canQuit,
    };
}

// Blocking, like the virtual display issue, but under a different id, so both can stand in one
// snapshot.
inline DisplayIssue mirrorIssue() {
    return DisplayIssue{
        .id = "display-mirror",
        .title = "Display Mirroring is turned on",
        .detail =
            "Mirroring your screen (including to AirPlay, Sidecar, or a second monitor) often breaks HDCP "
            "copy protection and blacks out streaming video.",
        .severity = WatchSeverity::blocking,
    };
}

inline DisplayIssue virtualIssue() {
    return DisplayIssue{
        .id = "display-virtual",
        .title = "Virtual or wireless display detected",
        .detail =
            "Turn off any virtual or wireless display temporarily and check whether the picture returns.",
        .severity = WatchSeverity::blocking,
    };
}

// The overall severity is set as given, not worked out from findings, so a caller that adds some
// must pass a matching one. The process table is marked as read, and the time is the clock's
// epoch, which keeps results the same on every run.
inline DiagnosticSnapshot snapshot(WatchSeverity overall) {
    auto s = DiagnosticSnapshot::placeholder(std::chrono::system_clock::time_point{});
    s.overall = overall;
    s.processTable = ProcessTableState::read;
    return s;
}

} // namespace framewell::testing
