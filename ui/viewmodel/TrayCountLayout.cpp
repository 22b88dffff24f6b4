#include "TrayCountLayout.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace framewell {

namespace {

// The smallest figure worth drawing, or less in an icon too small for it.
int smallestFont(int size) {
    return std::min(7, static_cast<int>(std::lround(size * 0.56)));
}

int scaled(int size, double fraction) {
    return static_cast<int>(std::lround(size * fraction));
}

// The count, then its capped forms from the longest down: "1000", "999+", "99+", "9+".
std::vector<std::string> forms(const std::string& count) {
    std::vector<std::string> all{count};
    for (std::size_t nines = count.empty() ? 0 : count.size() - 1; nines >= 1; --nines) {
        all.push_back(std::string(nines, '9') + "+");
    }
    return all;
}

// The symbol at the left and the figure beside it, both centred; the symbol gives way before the figure.
std::optional<TrayCountLayout> beside(int size, int gap, const std::string& text,
                                      const TrayCountLayout::Measure& measure) {
    const int maxGlyph = scaled(size, 0.62);
    const int minGlyph = scaled(size, 0.5);
    const int minFont = std::max(smallestFont(size), scaled(size, 0.5));
    for (int font = scaled(size, 0.56); font >= minFont; --font) {
        TrayCountLayout::Extent extent = measure(text, font);
        int glyph = std::clamp(static_cast<int>(std::floor(size - gap - extent.width)), minGlyph, maxGlyph);
        if (extent.width > size - gap - glyph) {
            continue;
        }
        TrayCountLayout layout{.arrangement = TrayCountLayout::Arrangement::beside,
                               .text = text,
                               .glyphSize = glyph,
                               .fontPixels = font,
                               .textWidth = extent.width};
        double total = glyph + gap + extent.width;
        layout.glyphX = std::max(0, static_cast<int>(std::floor((size - total) / 2)));
        layout.glyphY = (size - glyph) / 2;
        layout.textX = layout.glyphX + glyph + gap;
        layout.baseline = std::round((size + extent.capHeight) / 2);
        return layout;
    }
    return std::nullopt;
}

// A half-size symbol on top and the figure under it, each centred across; the figure as large as the room
// under the symbol and the width allow, narrowed at the smallest size. Never empty: the narrowing it
// needs may be below the minimum.
TrayCountLayout below(int size, int gap, const std::string& text, const TrayCountLayout::Measure& measure) {
    const int glyph = scaled(size, 0.5);
    const int room = size - glyph - gap;
    const double across = size - 2 * gap; // keeps the figures' ink off the sides
    const int minFont = std::max(smallestFont(size), scaled(size, 0.36));
    int font = scaled(size, 0.56);
    TrayCountLayout::Extent extent = measure(text, font);
    while (font > minFont && (extent.width > across || extent.capHeight > room)) {
        extent = measure(text, --font);
    }
    TrayCountLayout layout{.arrangement = TrayCountLayout::Arrangement::below,
                           .text = text,
                           .glyphSize = glyph,
                           .fontPixels = font};
    layout.narrowing = extent.width > across ? across / extent.width : 1.0;
    layout.textWidth = extent.width * layout.narrowing;
    double capHeight = std::min(extent.capHeight, static_cast<double>(room));
    int top = std::max(0, static_cast<int>(std::floor((size - glyph - gap - capHeight) / 2)));
    layout.glyphX = (size - glyph) / 2;
    layout.glyphY = top;
    layout.textX = (size - layout.textWidth) / 2;
    layout.baseline = std::round(top + glyph + gap + capHeight);
    return layout;
}

} // namespace

TrayCountLayout TrayCountLayout::forCount(int size, const std::string& count, const Measure& measure) {
    size = std::max(size, 8);
    const int gap = std::max(1, scaled(size, 1.0 / 16));
    if (auto layout = beside(size, gap, count, measure)) {
        return *layout;
    }
    // The first form that needs no more narrowing than allowed; when none does, the one that needs the
    // least (a capped form is no narrower than two figures in most fonts).
    std::optional<TrayCountLayout> leastNarrowed;
    for (const std::string& text : forms(count)) {
        TrayCountLayout layout = below(size, gap, text, measure);
        if (layout.narrowing >= minNarrowing) {
            return layout;
        }
        if (!leastNarrowed || layout.narrowing > leastNarrowed->narrowing) {
            leastNarrowed = std::move(layout);
        }
    }
    return *leastNarrowed;
}

} // namespace framewell
