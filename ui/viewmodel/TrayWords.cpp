/*
 * Fills one TrayWords in a single pass: the menu, the About box's texts and the hint. A flag that
 * is true only for Platform::mac picks the wordings that differ, so any other platform value gets
 * the tray icon and /proc texts.
 */
#include "TrayWords.h"

#ifndef FRAMEWELL_VERSION
#define FRAMEWELL_VERSION "0.0.0"
#endif

namespace framewell {

TrayWords TrayWords::forPlatform(Platform platform) {
    const bool mac = platform == Platform::mac;
    // Starts in lower case and has no article because it is spliced into sentences below, as in
    // "The tray icon hides while all is clear".
    const std::string icon = mac ? "menu bar icon" : "tray icon";
    TrayWords words;
    words.menu = {
        {"Open Framewell", TrayMenuAction::open},    {"Check now", TrayMenuAction::checkNow},
        {"Copy report", TrayMenuAction::copyReport}, {"", std::nullopt},
        {"About Framewell", TrayMenuAction::about},  {"", std::nullopt},
        {"Quit Framewell", TrayMenuAction::quit},
    };
    words.aboutTitle = "About Framewell";
    words.aboutName = "Framewell";
    // The left side must be a std::string, as two string literals cannot be joined with +.
    words.aboutVersion = std::string("Version ") + FRAMEWELL_VERSION;
    words.aboutReads =
        mac ? "Every 5 seconds, and whenever you look, Framewell reads the list of running processes (ps), "
              "the running apps, the display list and the display report of system_profiler, to tell why "
              "protected video may play black."
            : "Every 5 seconds, and whenever you look, Framewell reads the list of running processes "
              "(/proc), the running apps' windows and the X or Wayland display list, to tell why protected "
              "video may play black.";
    words.aboutPrivacy = "It never opens a network connection: what it reads stays on this computer.";
    words.hintTitle = "The " + icon + " hides while all is clear";
    // The brackets around the last choice matter: + binds tighter than ?:, so without them the
    // whole joined text would become the condition.
    words.hintBody = "Framewell keeps watching, and its " + icon +
                     " comes back by itself when something needs a look. To open Framewell before then, " +
                     (mac ? "open it again from Applications." : "launch Framewell again.");
    words.hintKeepShown = "Always Show Icon";
    words.hintDismiss = "OK";
    return words;
}

} // namespace framewell
