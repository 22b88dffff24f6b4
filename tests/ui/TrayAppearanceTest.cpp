#include "QtTestApp.h"
#include "RecordingTrayIcon.h"
#include "tests/support/EngineHarness.h"
#include "ui/shell/FramewellTrayItem.h"
#include "ui/shell/TrayIconPainter.h"

#include <gtest/gtest.h>

namespace framewell {
namespace {

using testing::EngineHarness;
using testing::qtApp;
using testing::RecordingTrayIcon;

// A desktop that says what the test tells it to.
class ToldAppearance final : public TrayAppearance {
public:
    std::optional<QColor> told;
    std::optional<QColor> glyphColour() override { return told; }
};

// The colour of the glyph in the icon's 22-pixel picture, or nothing when the picture shows nothing.
std::optional<QRgb> glyphIn(const QIcon& icon) {
    QImage image = icon.pixmap(22, 22).toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) == 255) {
                return image.pixel(x, y) & 0xFFFFFF;
            }
        }
    }
    return std::nullopt;
}

constexpr QRgb light = TrayIconPainter::lightGlyph & 0xFFFFFF;
constexpr QRgb dark = TrayIconPainter::darkGlyph & 0xFFFFFF;

// The picture the tray host gets first already has the desktop's colour (it used to be light until the
// panel behind the docked icon was read a few seconds later), and later word from the desktop redraws it.
TEST(TrayAppearance, TheFirstPictureHasTheColourTheDesktopTellsAndFollowsIt) {
    qtApp();
    EngineHarness fixture("blocking-mac");
    fixture.create();
    auto appearance = std::make_unique<ToldAppearance>();
    ToldAppearance* desktop = appearance.get();
    desktop->told = QColor::fromRgb(dark);
    FramewellTrayItem item(fixture.engine, fixture.mainQueue, std::make_unique<RecordingTrayIcon>(),
                           std::move(appearance));
    EXPECT_EQ(glyphIn(item.trayIcon().icon()), dark); // before any scan or event-loop turn

    fixture.settle();
    EXPECT_EQ(glyphIn(item.trayIcon().icon()), dark) << "the blocking picture keeps the colour";

    desktop->told = QColor(Qt::transparent); // a host that is still drawing itself
    desktop->onChanged();
    EXPECT_EQ(glyphIn(item.trayIcon().icon()), std::nullopt);

    desktop->told = QColor::fromRgb(light);
    desktop->onChanged();
    EXPECT_EQ(glyphIn(item.trayIcon().icon()), light);
}

// A desktop that tells nothing gets the plated icon (a light glyph on a dark plate, which holds on any
// panel); without any word on the panel at all, as on the Mac, whose menu bar recolours a template image,
// the glyph alone.
TEST(TrayAppearance, ADesktopThatTellsNothingGetsThePlatedIcon) {
    qtApp();
    EngineHarness fixture("clear-mac");
    fixture.create();
    FramewellTrayItem silent(fixture.engine, fixture.mainQueue, std::make_unique<RecordingTrayIcon>(),
                             std::make_unique<ToldAppearance>());
    EXPECT_EQ(glyphIn(silent.trayIcon().icon()), TrayIconPainter::plateColour & 0xFFFFFF);
    EXPECT_FALSE(silent.trayIcon().icon().isMask());
    FramewellTrayItem without(fixture.engine, fixture.mainQueue, std::make_unique<RecordingTrayIcon>());
    EXPECT_EQ(glyphIn(without.trayIcon().icon()), light);
    EXPECT_TRUE(without.trayIcon().icon().isMask());
}

} // namespace
} // namespace framewell
