#include "ui/viewmodel/TrayCountLayout.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace framewell {
namespace {

using Arrangement = TrayCountLayout::Arrangement;

// Figures of a typical bold UI face: 0.62 em wide, the plus sign wider, caps 0.72 em tall.
TrayCountLayout::Extent typicalFace(const std::string& text, int pixels) {
    double width = 0;
    for (char c : text) {
        width += (c == '+' ? 0.84 : 0.62) * pixels;
    }
    return {width, 0.72 * pixels};
}

TEST(TrayCountLayout, SingleFiguresBesideTheSymbolLongerCountsUnderIt) {
    struct Case {
        int size;
        const char* count;
        Arrangement arrangement;
        const char* drawn;
    };
    const Case cases[] = {
        {16, "1", Arrangement::beside, "1"},        {22, "9", Arrangement::beside, "9"},
        {32, "4", Arrangement::beside, "4"},        {16, "10", Arrangement::below, "10"},
        {22, "12", Arrangement::below, "12"},       {16, "100", Arrangement::below, "100"},
        {32, "1000", Arrangement::below, "1000"},   {16, "123456", Arrangement::below, "99+"},
        {48, "123456", Arrangement::below, "999+"},
    };
    for (const auto& c : cases) {
        TrayCountLayout layout = TrayCountLayout::forCount(c.size, c.count, typicalFace);
        EXPECT_EQ(layout.arrangement, c.arrangement) << c.size << " px, " << c.count;
        EXPECT_EQ(layout.text, c.drawn) << c.size << " px, " << c.count;
    }
}

// Whatever the size and the number: the symbol and the figure lie inside the square and apart, the
// figure is narrowed no more than allowed, and what is drawn is the count or a capped form below it.
TEST(TrayCountLayout, EveryPartInsideTheSquareForAnyCount) {
    for (int size : {8, 16, 22, 24, 32, 48, 64}) {
        for (std::string count : {"1", "9", "10", "12", "99", "100", "1000", "99999", "123456789012"}) {
            SCOPED_TRACE(std::to_string(size) + " px, " + count);
            TrayCountLayout layout = TrayCountLayout::forCount(size, count, typicalFace);
            double capHeight = typicalFace(layout.text, layout.fontPixels).capHeight;
            EXPECT_GE(layout.glyphX, 0);
            EXPECT_GE(layout.glyphY, 0);
            EXPECT_LE(layout.glyphX + layout.glyphSize, size);
            EXPECT_LE(layout.glyphY + layout.glyphSize, size);
            EXPECT_GE(layout.glyphSize, size / 2 - 1);
            EXPECT_GE(layout.textX, 0);
            EXPECT_LE(layout.textX + layout.textWidth, size + 1e-9);
            EXPECT_LE(layout.baseline, size);
            EXPECT_GE(layout.baseline - capHeight, 0);
            if (layout.arrangement == Arrangement::beside) {
                EXPECT_GT(layout.textX, layout.glyphX + layout.glyphSize);
            } else {
                EXPECT_GT(layout.baseline - capHeight, layout.glyphY + layout.glyphSize - 1e-9);
            }
            EXPECT_GE(layout.fontPixels, std::min(7, size / 2));
            EXPECT_LE(layout.narrowing, 1.0);
            EXPECT_GE(layout.narrowing, TrayCountLayout::minNarrowing);
            if (layout.text != count) {
                ASSERT_EQ(layout.text.back(), '+');
                std::string nines = layout.text.substr(0, layout.text.size() - 1);
                EXPECT_EQ(nines, std::string(nines.size(), '9'));
                EXPECT_LT(nines.size(), count.size());
            }
        }
    }
}

// A face with very wide figures: where no form fits even narrowed, the one that needs the least
// narrowing is drawn, still inside the square.
TEST(TrayCountLayout, VeryWideFiguresAreNarrowedToFit) {
    auto wide = [](const std::string& text, int pixels) {
        return TrayCountLayout::Extent{1.4 * pixels * static_cast<double>(text.size()), 0.72 * pixels};
    };
    TrayCountLayout layout = TrayCountLayout::forCount(16, "12", wide);
    EXPECT_EQ(layout.text, "12"); // "9+" is no narrower
    EXPECT_LT(layout.narrowing, TrayCountLayout::minNarrowing);
    EXPECT_LE(layout.textX + layout.textWidth, 16 + 1e-9);
    EXPECT_GE(layout.textX, 0);
}

} // namespace
} // namespace framewell
