/*
 * Hashes findings and display issues by folding their fields into one running seed. Each step
 * mixes in the seed so far, so the order of the calls affects the result.
 */
#include "CulpritFinding.h"
#include "DisplayIssue.h"
#include "Hashing.h"

using framewell::hashInto;

std::size_t std::hash<framewell::CulpritFinding>::operator()(const framewell::CulpritFinding& f) const noexcept {
    std::size_t seed = 0;
    hashInto(seed, f.id);
    hashInto(seed, f.name);
    hashInto(seed, f.processName);
    hashInto(seed, f.pid);
    hashInto(seed, f.bundleId);
    hashInto(seed, f.appURL);
    hashInto(seed, f.cpuPercent);
    hashInto(seed, f.uptime);
    hashInto(seed, f.severity);
    hashInto(seed, f.headline);
    hashInto(seed, f.plainExplanation);
    hashInto(seed, f.fixHint);
    hashInto(seed, f.canQuit);
    return seed;
}

// Covers the same four fields that the defaulted equality compares, so equal issues hash alike.
std::size_t std::hash<framewell::DisplayIssue>::operator()(const framewell::DisplayIssue& issue) const noexcept {
    std::size_t seed = 0;
    hashInto(seed, issue.id);
    hashInto(seed, issue.title);
    hashInto(seed, issue.detail);
    hashInto(seed, issue.severity);
    return seed;
}
