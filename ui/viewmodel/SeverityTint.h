#pragma once

#include "model/WatchSeverity.h"

namespace framewell {

// The colour a verdict is drawn in: the header's state icon and the status card. The menu-bar icon is
// never tinted. Which shade of each colour (light or dark appearance) is the widgets' business.
enum class SeverityTint {
    green,
    yellow,
    orange,
};

constexpr SeverityTint severityTint(WatchSeverity overall) {
    switch (overall) {
    case WatchSeverity::clear:
        return SeverityTint::green;
    case WatchSeverity::watch:
        return SeverityTint::yellow;
    case WatchSeverity::blocking:
        break;
    }
    return SeverityTint::orange;
}

} // namespace framewell
