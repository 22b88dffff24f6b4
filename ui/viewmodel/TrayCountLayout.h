#pragma once

#include <functional>
#include <string>

namespace framewell {

// Where the symbol and the count go in a square tray icon in the blocking state, so that every part lies
// inside the square whatever the number. A count that fits beside the symbol at a comfortable size sits
// there, as in the menu-bar label (the single digits); a longer one goes under a smaller symbol, as large
// as the room allows, narrowed if need be (never below minNarrowing), and when even that does not fit,
// capped ("9+", "99+", ...) in the longest form that fits. The square keeps every host's layout: most
// tray slots are square.
struct TrayCountLayout {
    static constexpr double minNarrowing = 0.8;

    enum class Arrangement { beside, below };

    // A figure's extent when set at a pixel size: its advance width and the font's cap height (figures
    // stand on the baseline and reach about the cap height).
    struct Extent {
        double width = 0;
        double capHeight = 0;
    };
    using Measure = std::function<Extent(const std::string& text, int fontPixels)>;

    Arrangement arrangement = Arrangement::beside;
    std::string text; // what is drawn: the count itself, or its capped form
    int glyphX = 0;
    int glyphY = 0;
    int glyphSize = 0;
    int fontPixels = 0;
    double textX = 0;       // where the figure's advance box starts
    double baseline = 0;    // the figure's baseline
    double textWidth = 0;   // its width as drawn, after narrowing
    double narrowing = 1.0; // horizontal scale of the figure; 1 when it fits as set

    // `count` holds decimal digits; `size` is the icon's side in pixels, at least 8.
    static TrayCountLayout forCount(int size, const std::string& count, const Measure& measure);
};

} // namespace framewell
