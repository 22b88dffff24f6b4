#include "ui/shell/TrayIconPainter.h"

#include "QtTestApp.h"
#include "tests/support/IconLegibility.h"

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
        QImage symbolOnly = TrayIconPainter::image({"play.slash.fill", std::nullopt, ""}, size, Qt::black);
        for (const char* count : {"1", "9", "10", "12", "99", "100", "1000"}) {
            SCOPED_TRACE(std::to_string(size) + " px, count " + count);
            QImage icon = TrayIconPainter::image({"play.slash.fill", count, ""}, size, Qt::black);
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
    const TrayItemModel states[] = {{"play.tv", std::nullopt, ""},
                                    {"eye.trianglebadge.exclamationmark", std::nullopt, ""},
                                    {"play.slash.fill", "4", ""},
                                    {"play.slash.fill", "100", ""}};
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

} // namespace
} // namespace framewell
