#include "LaunchActivation.h"

namespace framewell {

// A system that delivers reopen requests to the application itself activates it there.
bool LaunchActivation::activate(QWindow&, const LaunchContext&) {
    return false;
}

} // namespace framewell
