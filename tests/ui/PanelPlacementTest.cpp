#include "ui/viewmodel/PanelPlacement.h"

#include <gtest/gtest.h>

namespace framewell {
namespace {

TEST(PanelPlacement, AnchorsToTheIconOrThePointerAndStaysOnScreen) {
    const PanelRect screen{.x = 0, .y = 0, .width = 1024, .height = 768};
    struct Case {
        const char* what;
        std::optional<PanelRect> icon;
        PanelPoint pointer;
        PanelPoint expected;
    };
    const Case cases[] = {
        {"top panel, middle: centred below", PanelRect{500, 0, 24, 24}, {0, 0}, {322, 28}},
        {"top right corner: pushed left", PanelRect{1001, 1, 22, 30}, {0, 0}, {644, 35}},
        {"bottom panel: above", PanelRect{10, 740, 24, 28}, {0, 0}, {0, 736 - 500}},
        {"no geometry: at the pointer", std::nullopt, {600, 10}, {410, 14}},
        {"empty geometry counts as none", PanelRect{0, 0, 0, 0}, {600, 760}, {410, 256}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PanelPlacement::place(c.icon, c.pointer, screen, 380, 500), c.expected) << c.what;
    }
}

TEST(PanelPlacement, TallerThanTheScreenAlignsToItsTop) {
    const PanelRect screen{.x = 100, .y = 30, .width = 800, .height = 400};
    EXPECT_EQ(PanelPlacement::place(PanelRect{850, 0, 22, 22}, {0, 0}, screen, 380, 620),
              (PanelPoint{520, 30}));
}

} // namespace
} // namespace framewell
