#pragma once

#include <QColor>

namespace framewell {

// Colour arithmetic for legible text: the contrast ratio of the Web Content Accessibility Guidelines
// (relative luminance in linear sRGB; 4.5:1 is what they ask of body text), and the blending it needs
// to judge a translucent colour on what it is drawn over.
struct Contrast {
    static constexpr double minimumForText = 4.5;
    // What the outline of a control (a checkbox's box) needs against what is around it.
    static constexpr double minimumForControls = 3;
    // Colours are chosen this much above a minimum: small antialiased type never reaches its full colour
    // in pixels (its stems are narrower than a device pixel at scale 1), and a hairline outline neither.
    // The widget tests measure the rendered pixels against the minimums.
    static constexpr double drawnAllowance = 1.25;
    static constexpr double targetForText = minimumForText * drawnAllowance;
    static constexpr double targetForControls = minimumForControls * drawnAllowance;

    // Of two opaque colours, from 1 (the same) to 21 (black on white).
    static double ratio(const QColor& a, const QColor& b);
    // `top`, translucent or not, as it looks drawn over the opaque `bottom`.
    static QColor over(const QColor& top, const QColor& bottom);
    // From `a` (at 0) to `b` (at 1), alpha included.
    static QColor mix(const QColor& a, const QColor& b, double amount);
};

} // namespace framewell
