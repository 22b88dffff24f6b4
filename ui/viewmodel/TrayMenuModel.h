#pragma once

#include "InterfaceWords.h"

#include <optional>
#include <string>
#include <vector>

namespace framewell {

// What the tray icon's menu does.
enum class TrayMenuAction { open, checkNow, copyReport, notify, about, quit };

// One entry of the tray icon's menu, in the words of the machine's platform.
struct TrayMenuEntry {
    std::string text;                     // empty for a separator
    std::optional<TrayMenuAction> action; // none for a separator
    std::optional<bool> checked = {};     // for a check box: whether it is ticked
    bool operator==(const TrayMenuEntry&) const = default;
};

// The menu, top to bottom: open, check now, copy report; the notifications' check box (ticked while
// `notifying`), about; quit.
std::vector<TrayMenuEntry> trayMenuEntries(const InterfaceWords& words, bool notifying);

// The About box's version line ("Version 0.1.0").
std::string aboutVersionLine(const InterfaceWords& words);

} // namespace framewell
