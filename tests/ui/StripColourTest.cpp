#include "services/qt/linux/StripColour.h"

#include <gtest/gtest.h>
#include <QPainter>

namespace framewell {
namespace {

QImage strip(QRgb colour, int width = 60, int height = 24) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

TEST(StripColour, TheStripBetweenDockedIconsNotTheIcons) {
    // Two wide icons, dark, that cover more of the strip than shows between them.
    QImage image = strip(qRgb(0xDC, 0xDC, 0xDC));
    QPainter(&image).fillRect(QRect(0, 0, 26, 24), QColor(0x10, 0x10, 0x10));
    QPainter(&image).fillRect(QRect(30, 0, 26, 24), QColor(0x10, 0x10, 0x10));
    std::vector<QRect> icons = {QRect(0, 0, 26, 24), QRect(30, 0, 26, 24)};
    EXPECT_EQ(dominantStripColour(image, icons), qRgb(0xDC, 0xDC, 0xDC));
    // Without knowing where they are, the icons' colour is what most of the strip shows.
    EXPECT_EQ(dominantStripColour(image, {}), qRgb(0x10, 0x10, 0x10));
}

TEST(StripColour, ANoisyTintCountsAsOneColourAveraged) {
    // A wallpaper seen through a tinted strip: every pixel a little different, around one colour, with
    // a band of another colour that no single pixel value outnumbers.
    QImage image = strip(qRgb(0, 0, 0));
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            int wobble = (x * 7 + y * 3) % 5; // 0..4, within one sixteenth of a channel
            image.setPixel(
                x, y, x < 40 ? qRgb(0x40 + wobble, 0x50 + wobble, 0x60 + wobble) : qRgb(0xF0, 0xF0, 0xF0));
        }
    }
    std::optional<QRgb> colour = dominantStripColour(image, {});
    ASSERT_TRUE(colour);
    EXPECT_NEAR(qRed(*colour), 0x42, 1);
    EXPECT_NEAR(qGreen(*colour), 0x52, 1);
    EXPECT_NEAR(qBlue(*colour), 0x62, 1);
}

TEST(StripColour, IconsCoveringEverythingOrNoPixelsAtAll) {
    QImage image = strip(qRgb(0x20, 0x20, 0x20), 22, 22);
    EXPECT_EQ(dominantStripColour(image, {QRect(0, 0, 22, 22)}), qRgb(0x20, 0x20, 0x20));
    EXPECT_EQ(dominantStripColour(QImage(), {}), std::nullopt);
}

} // namespace
} // namespace framewell
