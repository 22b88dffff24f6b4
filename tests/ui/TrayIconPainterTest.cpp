#include "ui/shell/TrayIconPainter.h"

#include "QtTestApp.h"
#include "tests/support/IconLegibility.h"
#include "ui/shell/CrossedScreenGlyph.h"

#include <gtest/gtest.h>

namespace framewell {
namespace {

using testing::IconLegibility;
using testing::qtApp;

int maxAlphaInColumn(const QImage& image, int x) {
    int most = 0;
    for (int y = 0; y < image.height(); ++y) {
        most = std::max(most, qAlpha(image.pixel(x, y)));
    }
    return most;
}

int inkedPixels(const QImage& image) {
    int inked = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            inked += qAlpha(image.pixel(x, y)) >= 128 ? 1 : 0;
        }
    }
    return inked;
}

// A figure cut off at the right edge leaves its strokes in the last column ("12" used to show as "1"
// and a sliver); a count that fits leaves that column clear.
TEST(TrayIconPainter, CountsOfAnyLengthStayInsideTheIcon) {
    qtApp();
    for (int size : {16, 22, 32}) {
        QImage symbolOnly = TrayIconPainter::image({"play.slash.fill", std::nullopt, "", ""}, size, Qt::black);
        for (const char* count : {"1", "9", "10", "12", "99", "100", "1000"}) {
            SCOPED_TRACE(std::to_string(size) + " px, count " + count);
            QImage icon = TrayIconPainter::image({"play.slash.fill", count, "", ""}, size, Qt::black);
            ASSERT_EQ(icon.size(), QSize(size, size));
            EXPECT_LT(maxAlphaInColumn(icon, size - 1), 128);
            // The symbol shrinks to make room, and the figure adds ink of its own.
            EXPECT_GT(inkedPixels(icon), inkedPixels(symbolOnly) / 3);
        }
    }
}

// Where the desktop tells nothing of its panel, the icon holds on any panel: at least 3:1 against light,
// mid-grey and dark panels, with a figure of 3:1 inside it, in every state and size. The plain light glyph
// the item used to send instead vanishes on a light panel.
TEST(TrayIconPainter, ThePlatedIconStandsOutOnPanelsOfAnyColour) {
    qtApp();
    const QRgb panels[] = {0xFFFFFFFF, 0xFFF6F5F4, 0xFFDCDCDC, 0xFF808080,
                           0xFF3C3C3C, 0xFF202020, 0xFF000000};
    const TrayItemModel states[] = {{"play.tv", std::nullopt, "", ""},
                                    {"eye.trianglebadge.exclamationmark", std::nullopt, "", ""},
                                    {"play.slash.fill", "4", "", ""},
                                    {"play.slash.fill", "100", "", ""}};
    const TrayIconPainter::Look plated = TrayIconPainter::lookFor(std::nullopt);
    EXPECT_TRUE(plated.plate);
    for (const TrayItemModel& state : states) {
        for (int size : {16, 22, 32, 64}) {
            QImage icon = TrayIconPainter::image(state, size, plated);
            for (QRgb panel : panels) {
                SCOPED_TRACE(state.symbol + " " + state.count.value_or("") + " at " + std::to_string(size) +
                             " px on #" + QString::number(panel & 0xFFFFFF, 16).toStdString());
                EXPECT_GE(IconLegibility::standOut(icon, panel), 3.0);
                EXPECT_GE(IconLegibility::figure(icon, panel), 3.0);
            }
        }
    }
    QImage light = TrayIconPainter::image(states[1], 22, QColor::fromRgba(TrayIconPainter::lightGlyph));
    EXPECT_LT(IconLegibility::standOut(light, 0xFFF6F5F4), 1.5) << "the measure sees the fault";
    // Where the desktop told, the glyph alone is drawn, in the colour it told.
    EXPECT_EQ(TrayIconPainter::lookFor(QColor(Qt::black)), (TrayIconPainter::Look{QColor(Qt::black), false}));
}

// The blocking glyph at every size a tray icon gives it (6 px in a plated 16-px icon with a count, 40 in a
// 64-px one): every pixel wholly inked or wholly clear, so no stroke blurs across two; an outline that the
// panel shows through, not a square (the filled drawing it replaces inked 83% of its box at 13 px, a
// third of it in half tones); and the slash kept apart from the screen by clear pixels.
TEST(CrossedScreenGlyph, OnWholePixelsOpenAndCrossedAtEverySize) {
    qtApp();
    for (int size = 6; size <= 40; ++size) {
        SCOPED_TRACE(std::to_string(size) + " px");
        QImage glyph = CrossedScreenGlyph::image(size, Qt::black).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(glyph.size(), QSize(size, size));
        int inked = 0;
        bool halfTone = false;
        QRect box;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const int alpha = qAlpha(glyph.pixel(x, y));
                halfTone = halfTone || (alpha != 0 && alpha != 255);
                if (alpha == 255) {
                    ++inked;
                    box |= QRect(x, y, 1, 1);
                }
            }
        }
        EXPECT_FALSE(halfTone);
        // Below 8 px a one-pixel outline is most of its box.
        const int mostPercent = size < 8 ? 75 : 60;
        EXPECT_LE(inked * 100, box.width() * box.height() * mostPercent);
        EXPECT_GE(box.width(), size - 1) << "the screen is as wide as the square";
        // Across the screen's middle row: its two sides and the slash, each with clear pixels between.
        const int middle = box.top() + box.height() * 2 / 5;
        int runs = 0;
        for (int x = 0; x < size; ++x) {
            const bool ink = qAlpha(glyph.pixel(x, middle)) == 255;
            runs += ink && (x == 0 || qAlpha(glyph.pixel(x - 1, middle)) != 255) ? 1 : 0;
        }
        EXPECT_EQ(runs, 3) << "row " << middle;
    }
}

// The blocking icon at the sizes trays draw, on light and dark panels: the glyph colour the desktop told
// for each (and the plated look of a desktop that tells nothing) stands out at least 3:1, and so does
// the figure it draws.
TEST(TrayIconPainter, TheBlockingIconReadsOnLightAndDarkPanels) {
    qtApp();
    const QRgb light = 0xFFDCDCDC, dark = 0xFF202020;
    for (int size : {16, 22, 32}) {
        for (const char* count : {"1", "12"}) {
            for (QRgb panel : {light, dark}) {
                for (bool told : {true, false}) {
                    SCOPED_TRACE(std::to_string(size) + " px, count " + count +
                                 (told ? ", told" : ", plated") + (panel == light ? ", light" : ", dark"));
                    TrayIconPainter::Look look = TrayIconPainter::lookFor(
                        told ? std::optional(TrayIconPainter::glyphFor(QColor::fromRgba(panel)))
                             : std::nullopt);
                    QImage icon = TrayIconPainter::image({"play.slash.fill", count, "", ""}, size, look);
                    EXPECT_GE(IconLegibility::standOut(icon, panel), 3.0);
                    EXPECT_GE(IconLegibility::figure(icon, panel), 3.0);
                }
            }
        }
    }
}

} // namespace
} // namespace framewell
