#pragma once

#include "model/Platform.h"

#include <optional>
#include <string>
#include <vector>

namespace framewell {

// What the tray icon's menu does.
enum class TrayMenuAction { open, checkNow, copyReport, about, quit };

// The tray item's own texts, beyond the popover's: its menu, the About box and the first-run hint, in the
// words of the machine's platform.
struct TrayWords {
    struct MenuEntry {
        std::string text;                     // empty for a separator
        std::optional<TrayMenuAction> action; // none for a separator
        bool operator==(const MenuEntry&) const = default;
    };
    std::vector<MenuEntry> menu;

    std::string aboutTitle;
    std::string aboutName;
    std::string aboutVersion;
    std::string aboutReads;   // what Framewell reads
    std::string aboutPrivacy; // that it opens no network connection

    std::string hintTitle;
    std::string hintBody;
    std::string hintKeepShown; // the button that turns hiding off
    std::string hintDismiss;

    static TrayWords forPlatform(Platform platform);
};

} // namespace framewell
