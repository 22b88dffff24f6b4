#pragma once

#include "InterfaceWords.h"

#include <optional>
#include <string>
#include <vector>

namespace framewell {

// What the tray icon's menu does.
enum class TrayMenuAction { open, checkNow, copyReport, about, quit };

// One entry of the tray icon's menu, in the words of the machine's platform.
struct TrayMenuEntry {
    std::string text;                     // empty for a separator
    std::optional<TrayMenuAction> action; // none for a separator
    bool operator==(const TrayMenuEntry&) const = default;
};

// The menu, top to bottom: open, check now, copy report; about; quit.
std::vector<TrayMenuEntry> trayMenuEntries(const InterfaceWords& words);

// The About box's version line ("Version 0.1.0").
std::string aboutVersionLine(const InterfaceWords& words);

} // namespace framewell
