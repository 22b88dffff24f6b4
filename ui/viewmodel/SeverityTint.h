#pragma once

#include "model/WatchSeverity.h"

namespace framewell {

// The colour a verdict is drawn in: the header's state icon and the status card. The tray icon is
// never tinted. Which shade of each colour (light or dark appearance) is the widgets' business.
// `neutral` (a grey) is for the placeholder before the first scan: nothing was checked yet, so nothing
// is shown in the all-clear green.
enum class SeverityTint {
    green,
    yellow,
    orange,
    neutral,
};

constexpr SeverityTint severityTint(WatchSeverity overall, bool checked = true) {
    if (!checked && overall == WatchSeverity::clear) {
        return SeverityTint::neutral;
    }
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
