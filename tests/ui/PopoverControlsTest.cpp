/*
 * These tests drive the popover's real widgets with simulated clicks and key presses and check
 * target size, keyboard use, focus rings and text contrast. Each test works on popovers from
 * crowdedPopover(), so one run covers plain buttons, checkboxes, disclosure headers, a muted app
 * and a quit under way. Focus rings are judged by comparing pixels of a widget grabbed before and
 * after, and contrast by blending the colours a widget uses over those of the panels that hold it.
 * The contrast test also changes the application-wide palette, which it must put back for the
 * tests that follow.
 */
#include "PopoverFixture.h"
#include "ui/widgets/CapsuleBadge.h"
#include "ui/widgets/Contrast.h"
#include "ui/widgets/DisclosureHeader.h"
#include "ui/widgets/HeaderBar.h"
#include "ui/widgets/MutedGroup.h"
#include "ui/widgets/RoundedPanel.h"
#include "ui/widgets/StandbyGroup.h"
#include "ui/widgets/TextLabel.h"
#include "ui/widgets/Theme.h"
#include "ui/widgets/TipsGroup.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QStyle>

namespace framewell {
namespace {

using testing::Popover;

// The blocking machine with every kind of control showing: the helpers open, one app muted (Unmute) and
// listed, the longest name's quit under way.
std::unique_ptr<Popover> crowdedPopover() {
    auto p = std::make_unique<Popover>("blocking-mac", true);
    p->click(p->card("Loom-4410")->muteButton());
    // The mute has to reach the view first: the muted group is there only while something is
    // muted, and its header is clicked below.
    p->fixture.settle();
    p->click(p->view->standbyGroup()->header());
    p->click(p->view->mutedGroup()->header());
    p->click(p->card("DisplayLink Manager-3301")->quitButton());
    p->fixture.settle();
    return p;
}

// Visibility is asked relative to `root`, so a button in a closed group is left out whether or not
// the root window itself is showing.
std::vector<QAbstractButton*> controls(QWidget* root) {
    std::vector<QAbstractButton*> shown;
    for (auto* button : root->findChildren<QAbstractButton*>()) {
        if (button->isVisibleTo(root)) {
            shown.push_back(button);
        }
    }
    // The order is that of findChildren(). The size test relies on it: index i must name the same
    // control in every popover built the same way.
    return shown;
}

TEST(PopoverControls, EveryControlTakesClicksOnAtLeast24By24) {
    // The popover here is a temporary that dies at the end of the statement, so only the number of
    // controls is kept and no pointer to them.
    std::size_t count = controls(crowdedPopover()->view.get()).size();
    // refresh, four disclosures, quit, Finder, Mute, helper Quit, Loom's Unmute, two boxes, three buttons
    ASSERT_EQ(count, 15u);
    for (std::size_t i = 0; i < count; ++i) {
        auto p = crowdedPopover(); // each click changes what the popover shows
        QAbstractButton* control = controls(p->view.get())[i];
        // The refresh button carries a symbol and no text, so an empty text stands for it in
        // failure messages.
        std::string name = control->text().isEmpty() ? "refresh" : control->text().toStdString();
        EXPECT_GE(control->width(), ActionButton::minimumTarget) << name;
        EXPECT_GE(control->height(), ActionButton::minimumTarget) << name;
        // A corner of the target, outside the drawn button or text.
        QSignalSpy clicked(control, &QAbstractButton::clicked);
        const bool enabled = control->isEnabled(); // a quit under way takes none; a quit pressed turns so
        QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(1, 1));
        // An enabled control must report exactly one click from its corner. A disabled one must
        // report none, so it still has its size checked but not its reaction.
        EXPECT_EQ(clicked.count(), enabled ? 1 : 0) << name;
    }
}

// Return and Enter press a focused control as Space does; with another modifier they are left alone.
TEST(PopoverControls, ReturnAndEnterPressTheFocusedControl) {
    auto p = crowdedPopover();
    FooterControls* footer = p->view->footer();
    for (QAbstractButton* control :
         std::vector<QAbstractButton*>{footer->copyButton(), p->view->header()->refreshButton(),
                                       p->view->tipsGroup()->header(), footer->launchCheckBox()}) {
        std::string name = control->text().toStdString();
        control->setFocus(Qt::TabFocusReason);
        QSignalSpy clicked(control, &QAbstractButton::clicked);
        QTest::keyClick(control, Qt::Key_Return);
        // The Enter key of the number pad arrives with KeypadModifier set, so that modifier must
        // not count as one that turns the press away.
        QTest::keyClick(control, Qt::Key_Enter, Qt::KeypadModifier);
        QTest::keyClick(control, Qt::Key_Return, Qt::ControlModifier);
        // Two is Return plus keypad Enter. A third click would mean that Ctrl+Return was taken
        // too, and a single one that the keypad's key was refused.
        EXPECT_EQ(clicked.count(), 2) << name;
    }
}

// Bringing each grab to one pixel format without alpha lets two looks be compared as whole images
// or pixel by pixel.
QImage look(QWidget* w) {
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TEST(PopoverControls, AClickLeavesNoFocusRing) {
    auto p = crowdedPopover();
    DisclosureHeader* tips = p->view->tipsGroup()->header();
    // Taken before any click. Two clicks bring the group back to the same state, so a difference
    // that remains can only come from the clicking itself, such as a ring.
    QImage open = look(tips);
    p->click(tips);
    p->click(tips); // closed and open again: as it was, and no ring
    EXPECT_EQ(look(tips), open);

    // Unmute goes with its click, and Qt hands the focus on to Copy report: it shows no ring there.
    FooterControls* footer = p->view->footer();
    // The reference must be taken before Unmute is clicked, since afterwards the focus may already
    // sit on this button.
    QImage copy = look(footer->copyButton());
    p->click(footer->unmuteButton());
    p->fixture.settle();
    // Checks the premise: if Unmute were still showing, the focus would have had no reason to move
    // and the comparison below would prove nothing.
    ASSERT_FALSE(footer->unmuteButton()->isVisibleTo(footer));
    EXPECT_EQ(look(footer->copyButton()), copy);
}

TEST(PopoverControls, KeyboardFocusRingsAControlClearOfWhatItDraws) {
    auto p = crowdedPopover();
    FooterControls* footer = p->view->footer();
    const std::pair<const char*, QWidget*> controls[] = {
        {"Mute", p->card("DisplayLink Manager-3301")->muteButton()},
        {"Copy report", footer->copyButton()},
        {"Quit", footer->quitButton()},
        {"refresh", p->view->header()->refreshButton()},
        {"hide when clear", footer->quietCheckBox()},
        {"helpers", p->view->standbyGroup()->header()},
    };
    for (const auto& [name, control] : controls) {
        // The three steps must stay in this order: the unfocused look, the look with keyboard
        // focus, then the focus given up before the next control has its turn.
        QImage before = look(control);
        control->setFocus(Qt::TabFocusReason);
        QImage after = look(control);
        control->clearFocus();
        // The corner pixel stands for the background, which holds only while the control draws
        // nothing in its corner when unfocused.
        QRgb background = before.pixel(0, 0);
        // Looks at the pixel and its eight neighbours in the unfocused image, so the ring must
        // keep one clear pixel from the drawing. With ink at x = 10, a ring pixel at x = 11 on the
        // same row counts as touching, while one at x = 12 does not. valid() keeps the search
        // inside the image at its edges.
        auto inkedNear = [&](int x, int y) {
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    if (before.valid(x + dx, y + dy) && before.pixel(x + dx, y + dy) != background) {
                        return true;
                    }
                }
            }
            return false;
        };
        int ring = 0;
        int overDrawing = 0;
        for (int y = 0; y < before.height(); ++y) {
            for (int x = 0; x < before.width(); ++x) {
                // A pixel that focus changed is taken as part of the ring, whatever its colour, so
                // the test does not depend on how the ring is drawn.
                if (after.pixel(x, y) != before.pixel(x, y)) {
                    ++ring;
                    overDrawing += inkedNear(x, y) ? 1 : 0;
                }
            }
        }
        // The bound only tells a ring from a few stray pixels: a one-pixel outline of a 24 by 24
        // square has 92.
        EXPECT_GT(ring, 20) << name << ": no ring";
        EXPECT_EQ(overDrawing, 0) << name << ": the ring touches the text or the symbol";
    }
}

QPalette darkPalette() {
    QPalette p;
    const QColor window(0x2B, 0x2B, 0x2B), text(0xE6, 0xE6, 0xE6);
    // Only these two groups are set, so the Disabled group keeps what a default QPalette gives it.
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Window, window);
        p.setColor(group, QPalette::WindowText, text);
        p.setColor(group, QPalette::Base, QColor(0x1E, 0x1E, 0x1E));
        p.setColor(group, QPalette::Text, text);
        p.setColor(group, QPalette::Button, QColor(0x3A, 0x3A, 0x3A));
        p.setColor(group, QPalette::ButtonText, text);
        p.setColor(group, QPalette::PlaceholderText, Theme::withOpacity(text, 0.5));
        p.setColor(group, QPalette::Mid, QColor(0x55, 0x55, 0x55));
    }
    return p;
}

// The opaque colour behind `w`: the window, and over it every card and group that holds it.
QColor backgroundOf(QWidget* w, const QColor& window) {
    // Filled from the inside out, starting with `w` itself, so a panel's own fill counts as part
    // of its background.
    std::vector<QColor> fills;
    for (QWidget* a = w; a; a = a->parentWidget()) {
        if (auto* panel = dynamic_cast<RoundedPanel*>(a)) {
            fills.push_back(panel->fill());
        }
    }
    QColor background = window;
    // Walked in reverse because the outermost panel is painted first. For a label in a card in a
    // group, `fills` is {card, group}: the group is laid over the window, then the card over that
    // result. The other order would give a different colour for translucent fills.
    for (auto it = fills.rbegin(); it != fills.rend(); ++it) {
        background = Contrast::over(*it, background);
    }
    return background;
}

TEST(PopoverControls, TextKeeps4Point5To1OnWhatItIsDrawnOnInLightAndDarkPalettes) {
    // The application must exist before its palette and style are read below, which happens ahead
    // of the first Popover.
    testing::qtApp();
    const QPalette saved = QApplication::palette();
    for (const auto& [name, palette] :
         {std::pair("light", QApplication::style()->standardPalette()), std::pair("dark", darkPalette())}) {
        // Set before the popover is built, so its widgets and the Theme made from the view's
        // palette start from these colours.
        QApplication::setPalette(palette);
        auto p = crowdedPopover();
        Theme theme(p->view->palette());
        const QColor window = p->view->palette().color(QPalette::Window);
        int checked = 0;
        for (QWidget* w : p->view->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(p->view.get())) {
                continue;
            }
            QColor text;
            QColor background = backgroundOf(w, window);
            if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty()) {
                text = label->palette().color(QPalette::WindowText);
            } else if (auto* button = dynamic_cast<ActionButton*>(w); button && !button->text().isEmpty()) {
                // Two kinds of action button are told apart. The blocking finding's quit button is
                // filled with its tint and its label is measured against that fill; the others
                // draw their text in the tint, straight on the background.
                QColor fill = Contrast::over(button->tint(), background);
                bool prominent = button == p->card("DisplayLink Manager-3301")->quitButton();
                text = prominent ? Theme::labelOn(fill) : button->tint();
                background = prominent ? fill : background;
            } else if (dynamic_cast<DisclosureHeader*>(w) || dynamic_cast<CapsuleBadge*>(w)) {
                text = theme.secondary();
            } else {
                // Widgets that match no branch, such as plain containers and labels with empty
                // text, have no text to measure here.
                continue;
            }
            std::string what = w->metaObject()->className() + std::string(" ") + name;
            if (auto* label = qobject_cast<QLabel*>(w)) {
                what += " \"" + label->text().toStdString() + "\"";
            }
            // The text colour may be translucent, so it is blended with its background first: the
            // ratio is wanted for the colour that ends up on screen.
            EXPECT_GE(Contrast::ratio(Contrast::over(text, background), background), Contrast::minimumForText)
                << what;
            ++checked;
        }
        // Guards against a pass that checks next to nothing, for instance if the casts above
        // stopped matching the widgets.
        EXPECT_GT(checked, 20) << name;
        // The orange quit of a blocking finding keeps the system orange and takes a label that reads on it.
        QColor orange = theme.orange();
        EXPECT_GE(Contrast::ratio(Theme::labelOn(orange), orange), Contrast::minimumForText) << name;
    }
    // The palette belongs to the whole process, so leaving the dark one in place would change the
    // look of widgets in later tests.
    QApplication::setPalette(saved);
}

} // namespace
} // namespace framewell
