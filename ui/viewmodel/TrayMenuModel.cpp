/*
 * Builds the tray menu's entries and the About box's version line from the given words. Neither
 * function keeps state, so a changed tick needs a newly built list.
 */
#include "TrayMenuModel.h"

#include "text/TextPattern.h"

#ifndef FRAMEWELL_VERSION
// Used only when the build defines no version of its own.
#define FRAMEWELL_VERSION "0.0.0"
#endif

namespace framewell {

std::vector<TrayMenuEntry> trayMenuEntries(const InterfaceWords& words, bool notifying) {
    // Leaves `checked` empty, which marks a plain entry; the notifications' entry sets it even
    // when false, and so stays a check box.
    const auto entry = [](std::string_view text, TrayMenuAction action) {
        return TrayMenuEntry{.text = std::string(text), .action = action};
    };
    const TrayMenuEntry separator{.text = {}, .action = std::nullopt};
    return {
        entry(words.menuOpen, TrayMenuAction::open),
        entry(words.menuCheckNow, TrayMenuAction::checkNow),
        entry(words.menuCopyReport, TrayMenuAction::copyReport),
        separator,
        TrayMenuEntry{
            .text = std::string(words.menuNotify), .action = TrayMenuAction::notify, .checked = notifying},
        entry(words.menuAbout, TrayMenuAction::about),
        separator,
        entry(words.menuQuit, TrayMenuAction::quit),
    };
}

std::string aboutVersionLine(const InterfaceWords& words) {
    return text::filled(words.aboutVersion, {FRAMEWELL_VERSION});
}

} // namespace framewell
