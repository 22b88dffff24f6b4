#include "ui/shell/TrayIconPainter.h"

#include "QtTestApp.h"

#include <gtest/gtest.h>

namespace framewell {
namespace {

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

} // namespace
} // namespace framewell
