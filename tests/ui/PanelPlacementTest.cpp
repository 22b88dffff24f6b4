#include "ui/viewmodel/PanelPlacement.h"

#include <gtest/gtest.h>

namespace framewell {
namespace {

TEST(PanelPlacement, AnchorsToTheIconOrThePointerAndFitsBetweenTheBarAndTheFarEdge) {
    const PanelRect desktop{.x = 0, .y = 0, .width = 1024, .height = 768};
    // 1366x768 at scale 1.25, and 1600x1000 at scale 2, in the logical pixels Qt places windows in.
    const PanelRect scaled{.x = 0, .y = 0, .width = 1093, .height = 614};
    const PanelRect halved{.x = 0, .y = 0, .width = 800, .height = 500};
    struct Case {
        const char* what;
        PanelRect screen;
        std::optional<PanelRect> icon;
        PanelPoint pointer;
        int preferred;
        PanelRect expected;
    };
    const Case cases[] = {
        {"top panel, middle: centred below",
         desktop,
         PanelRect{500, 0, 24, 24},
         {0, 0},
         500,
         {322, 28, 380, 500}},
        {"top right corner: pushed left",
         desktop,
         PanelRect{1001, 1, 22, 30},
         {0, 0},
         500,
         {644, 35, 380, 500}},
        {"bottom panel: above", desktop, PanelRect{10, 740, 24, 28}, {0, 0}, 500, {0, 236, 380, 500}},
        {"no geometry: at the pointer", desktop, std::nullopt, {600, 10}, 500, {410, 14, 380, 500}},
        {"empty geometry counts as none",
         desktop,
         PanelRect{0, 0, 0, 0},
         {600, 760},
         500,
         {410, 256, 380, 500}},
        {"short screen, top bar: shortened below the icon",
         scaled,
         PanelRect{1069, 0, 22, 24},
         {0, 0},
         640,
         {713, 28, 380, 586}},
        {"short screen, bottom bar: shortened above it",
         scaled,
         PanelRect{1069, 590, 22, 24},
         {0, 0},
         640,
         {713, 0, 380, 586}},
        {"scale 2, top bar", halved, PanelRect{780, 0, 16, 16}, {0, 0}, 640, {420, 20, 380, 480}},
        {"scale 2, bottom bar", halved, PanelRect{780, 484, 16, 16}, {0, 0}, 640, {420, 0, 380, 480}},
        {"scale 2, no geometry: from the pointer down",
         halved,
         std::nullopt,
         {300, 100},
         640,
         {110, 104, 380, 396}},
        {"scale 2, no geometry, pointer low: up from it",
         halved,
         std::nullopt,
         {300, 450},
         640,
         {110, 0, 380, 446}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PanelPlacement::place(c.icon, c.pointer, c.screen, 380, c.preferred, 300), c.expected)
            << c.what;
    }
}

TEST(PanelPlacement, ABarThatReservesItsSpaceIsOutsideTheAreaAlready) {
    // The available area starts below a 32-high top bar that holds the icon.
    const PanelRect area{.x = 0, .y = 32, .width = 1024, .height = 736};
    EXPECT_EQ(PanelPlacement::place(PanelRect{1001, 1, 22, 30}, {0, 0}, area, 380, 900, 300),
              (PanelRect{644, 35, 380, 733}));
    // A bottom bar: the area ends above it, and so does the panel.
    const PanelRect above{.x = 0, .y = 0, .width = 1024, .height = 736};
    EXPECT_EQ(PanelPlacement::place(PanelRect{1001, 737, 22, 30}, {0, 0}, above, 380, 900, 300),
              (PanelRect{644, 0, 380, 733}));
}

TEST(PanelPlacement, TooShortForTheHeaderAndFooterStaysOnScreenOverTheIcon) {
    const PanelRect area{.x = 100, .y = 0, .width = 800, .height = 360};
    // 334 of room below the icon is less than the 340 the panel needs at the least.
    EXPECT_EQ(PanelPlacement::place(PanelRect{850, 0, 22, 22}, {0, 0}, area, 380, 620, 340),
              (PanelRect{520, 20, 380, 340}));
    // Shorter than even that: the top of the panel shows, aligned to the area's top.
    EXPECT_EQ(PanelPlacement::place(PanelRect{850, 0, 22, 22}, {0, 0}, area, 380, 620, 400),
              (PanelRect{520, 0, 380, 360}));
}

TEST(PanelPlacement, APanelTheWindowSystemPlacesFitsTheShortestScreenWithRoomForItsBars) {
    const int room = PanelPlacement::placedAllowance;
    // Any screen may get it: the shortest decides, with room for bars the panel cannot see.
    EXPECT_EQ(PanelPlacement::placedHeight({720, 600}, 560, 300), 600 - room);
    EXPECT_EQ(PanelPlacement::placedHeight({1080}, 560, 300), 560);
    // A screen too short for the header and the footer still gets both.
    EXPECT_EQ(PanelPlacement::placedHeight({360}, 560, 300), 300);
    EXPECT_EQ(PanelPlacement::placedHeight({}, 560, 300), 560);
}

} // namespace
} // namespace framewell
