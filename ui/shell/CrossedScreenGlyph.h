#pragma once

#include <QColor>
#include <QImage>

namespace framewell {

// The blocking state's tray symbol ("play.slash.fill"): a screen on its stand, crossed out, drawn for the
// pixels of each size rather than scaled from a drawing. At the sizes a tray gives it (6 to 40 pixels)
// a filled screen with a play sign cut out blurs into a dark square; this one is an outline on whole
// pixels that the panel shows through, and a slash at 45 degrees that steps one whole pixel a row, with
// clear pixels either side of it. Below 9 pixels, where a stand and gaps leave nothing readable, it is
// the screen alone with its slash.
class CrossedScreenGlyph {
public:
    static constexpr const char* symbol = "play.slash.fill";

    // A square image of `size` pixels (4 or more), transparent but for the glyph in `colour`.
    static QImage image(int size, const QColor& colour);

    // The width of the strokes at `size`: a ninth of it, and at least one pixel.
    static int stroke(int size);
};

} // namespace framewell
