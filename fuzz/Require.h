#pragma once

#include <cstdio>
#include <cstdlib>

namespace framewell::fuzz {

// A property the target asserts on every input. A violation aborts, which libFuzzer reports as a crash
// and saves the input as an artifact, exactly as it does for a sanitizer finding.
inline void require(bool holds, const char* property) {
    if (!holds) {
        std::fprintf(stderr, "property violated: %s\n", property);
        std::abort();
    }
}

} // namespace framewell::fuzz
