#pragma once

#include <optional>
#include <QColor>
#include <xcb/xcb.h>

namespace framewell {

// The visible strip of an XEmbed tray host, found from the window that owns the tray selection, and what
// its pixels show. Reads are bounded: at most maxWidth x maxHeight pixels from the strip's top left, and
// at most maxWindows windows looked at.
class XEmbedStrip {
public:
    static constexpr uint16_t maxWidth = 2048;
    static constexpr uint16_t maxHeight = 128;
    static constexpr std::size_t maxWindows = 1024;

    struct Reading {
        std::optional<QColor> colour; // nothing when the strip's pixels cannot be read
        int dockedIcons = 0;          // the strip's visible child windows of an icon's size
    };

    // Nothing when the host shows no strip that can be found.
    static std::optional<Reading> read(xcb_connection_t* connection, const xcb_screen_t* screen,
                                       xcb_window_t owner);

private:
    static xcb_window_t find(xcb_connection_t* connection, const xcb_screen_t* screen, xcb_window_t owner);
    static Reading readPixels(xcb_connection_t* connection, const xcb_screen_t* screen, xcb_window_t strip);
};

} // namespace framewell
