/*
 * Draws the popover and a single urgent card into images and measures, pixel by pixel, whether
 * texts, button edges and checkboxes stand out enough from what is around them. A Desktop sets the
 * application's palette and font first, then a popover is built and clicked into a state, and
 * measureAll renders it and returns a ratio with its minimum for what it finds. The test compares
 * the two for three looks, several states and two scales, and then makes sure that a list of known
 * texts was really among those measured.
 */
#include "PopoverFixture.h"
#include "SnapshotFixtures.h"
#include "ui/widgets/CapsuleBadge.h"
#include "ui/widgets/Contrast.h"
#include "ui/widgets/DisclosureHeader.h"
#include "ui/widgets/MutedGroup.h"
#include "ui/widgets/RecentChangesGroup.h"
#include "ui/widgets/StandbyGroup.h"
#include "ui/widgets/StandbyRow.h"
#include "ui/widgets/TextLabel.h"
#include "ui/widgets/Theme.h"
#include "ui/widgets/WrappingCheckBox.h"

#include <gtest/gtest.h>
#include <map>
#include <QApplication>
#include <QCheckBox>
#include <QPainter>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <set>

namespace framewell {
namespace {

using testing::Popover;

// What a reader sees of a text: the colour under it (the commonest in its box) and the glyph pixel that
// stands out most from it.
struct Ink {
    QColor background;
    QColor ink;
    double ratio = 1;
};

// A box wholly outside the image gives the default Ink with ratio 1, which is no contrast at all,
// so a wrongly placed box fails the test instead of slipping through.
Ink measure(const QImage& image, const QRect& box) {
    std::map<QRgb, int> counts;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            if (image.valid(x, y)) {
                ++counts[image.pixel(x, y) | 0xFF000000];
            }
        }
    }
    Ink found;
    if (counts.empty()) {
        return found;
    }
    // The background is taken from the pixels rather than the palette, so it is right on cards and
    // filled buttons too. This needs a box in which the glyphs cover less than the colour behind
    // them.
    auto commonest = std::max_element(counts.begin(), counts.end(),
                                      [](const auto& a, const auto& b) { return a.second < b.second; });
    found.background = QColor(commonest->first);
    found.ink = found.background;
    // Smoothed glyph edges are blends of text and background, so the strongest pixel comes closest
    // to the text's real colour. The background itself has ratio 1 and does not pass the
    // comparison.
    for (const auto& [rgb, count] : counts) {
        double r = Contrast::ratio(QColor(rgb), found.background);
        if (r > found.ratio) {
            found.ratio = r;
            found.ink = QColor(rgb);
        }
    }
    return found;
}

QPalette darkPalette() {
    QPalette p;
    const QColor window(0x26, 0x26, 0x26), text(0xEA, 0xEA, 0xEA);
    // The three groups get the same colours, so a disabled button or a window without focus does
    // not fall back to colours of another look.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Window, window);
        p.setColor(group, QPalette::WindowText, text);
        p.setColor(group, QPalette::Base, QColor(0x1C, 0x1C, 0x1C));
        p.setColor(group, QPalette::Text, text);
        p.setColor(group, QPalette::Button, QColor(0x3A, 0x3A, 0x3A));
        p.setColor(group, QPalette::ButtonText, text);
        p.setColor(group, QPalette::Light, QColor(0x55, 0x55, 0x55));
        p.setColor(group, QPalette::Midlight, QColor(0x44, 0x44, 0x44));
        p.setColor(group, QPalette::Mid, QColor(0x4A, 0x4A, 0x4A));
        p.setColor(group, QPalette::Dark, QColor(0x18, 0x18, 0x18));
        p.setColor(group, QPalette::Highlight, QColor(0x2F, 0x7B, 0xD8));
        p.setColor(group, QPalette::HighlightedText, Qt::white);
        p.setColor(group, QPalette::PlaceholderText, QColor(text.red(), text.green(), text.blue(), 128));
    }
    return p;
}

// The panel drawn as on a screen of `scale`.
QImage render(QWidget& panel, qreal scale) {
    // Scale 2 gives twice the pixels each way, and the device pixel ratio set next lets the panel
    // still draw in its own logical coordinates.
    QImage image(panel.size() * scale, QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    // A new QImage has undefined content, and pixels the panel leaves unpainted would be counted
    // as colours.
    image.fill(panel.palette().color(QPalette::Window));
    panel.render(&image);
    return image;
}

// The widgets that show a text, and where in them it is drawn.
std::optional<QRect> textBox(QWidget* w) {
    if (auto* button = dynamic_cast<ActionButton*>(w); button && !button->text().isEmpty()) {
        return button->labelRect();
    }
    if (auto* badge = dynamic_cast<CapsuleBadge*>(w)) {
        return badge->rect().adjusted(7, 2, -7, -2);
    }
    // An empty label draws no glyphs; measured, it would give ratio 1 and fail for nothing.
    if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty()) {
        return label->contentsRect();
    }
    if (dynamic_cast<DisclosureHeader*>(w) || qobject_cast<QCheckBox*>(w)) {
        return w->rect();
    }
    return std::nullopt;
}

std::string textOf(QWidget* w) {
    if (auto* label = qobject_cast<QLabel*>(w)) {
        return label->text().toStdString();
    }
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        return button->text().toStdString();
    }
    if (auto* badge = dynamic_cast<CapsuleBadge*>(w)) {
        return badge->text().toStdString();
    }
    return {};
}

struct Measured {
    std::string what;
    double ratio;
    double minimum;
};

// Every text and checkbox of `root` as drawn at `scale`: the scrolling list is drawn whole, so that a card
// scrolled out of sight is measured too.
std::vector<Measured> measureAll(QWidget& root, QScrollArea* list, qreal scale) {
    // `list` may be null, as for the urgent card; then everything is measured in the one image of
    // `root`.
    QImage outside = render(root, scale);
    QWidget* content = list ? list->widget() : nullptr;
    QImage inside = content ? render(*content, scale) : QImage();
    std::vector<Measured> found;
    for (QWidget* w : root.findChildren<QWidget*>()) {
        std::optional<QRect> box = textBox(w);
        // Visibility is asked relative to `root`, which leaves out what sits in a closed group but
        // keeps what is merely scrolled out of sight.
        if (!box || !w->isVisibleTo(&root)) {
            continue;
        }
        bool listed = content && content->isAncestorOf(w);
        QWidget* frame = listed ? content : &root;
        const QImage& image = listed ? inside : outside;
        // Turns a rectangle of the widget into pixels of the image it was drawn in, so `frame` and
        // `image` have to belong together. At scale 2, a 40 by 12 box at (10, 5) in a widget at
        // (100, 20) becomes 80 by 24 at (220, 50).
        auto device = [&](QRect r) {
            r.translate(w->mapTo(frame, QPoint(0, 0)));
            return QRect((QPointF(r.topLeft()) * scale).toPoint(), (QSizeF(r.size()) * scale).toSize());
        };
        Ink text = measure(image, device(*box));
        found.push_back({textOf(w), text.ratio, Contrast::minimumForText});
        if (auto* button = dynamic_cast<ActionButton*>(w);
            button && button->kind() == ActionButton::Kind::bordered) {
            // The face's edge against the card around it, along the straight middle of its top and bottom
            // edges (its sides are mostly corner), above and below the title.
            QRect face = device(button->faceRect());
            // Takes the three rows from 4 to 2 pixels above the face and skips the row that
            // touches it, where the edge may already blend into the card.
            QColor card = measure(image, QRect(face.left(), face.top() - 4, face.width(), 3)).background;
            double strongest = 1;
            for (int x = face.left() + face.width() / 4; x <= face.right() - face.width() / 4; ++x) {
                // Two rows at the top and two at the bottom, since the line may fall on either
                // pixel of a pair. The strongest of them counts.
                for (int y : {face.top(), face.top() + 1, face.bottom() - 1, face.bottom()}) {
                    strongest = std::max(strongest, Contrast::ratio(QColor(image.pixel(x, y)), card));
                }
            }
            found.push_back({textOf(w) + " (edge)", strongest, Contrast::minimumForControls});
        }
        if (auto* check = dynamic_cast<WrappingCheckBox*>(w)) {
            // The box against the panel around it.
            QRect around = device(check->indicatorRect().adjusted(-2, -2, 2, 2));
            // The negative height leaves the top two rows of the grown rectangle: with top 10 and
            // height 20, bottom 29 becomes 11. They lie in the 2-unit margin above the box, so
            // neither its frame nor its tick takes part.
            QColor panel = measure(image, around.adjusted(0, 0, 0, -around.height() + 2)).background;
            double strongest = 1;
            for (int y = around.top(); y <= around.bottom(); ++y) {
                for (int x = around.left(); x <= around.right(); ++x) {
                    strongest = std::max(strongest, Contrast::ratio(QColor(image.pixel(x, y)), panel));
                }
            }
            found.push_back({textOf(w) + " (box" + (check->isChecked() ? ", ticked)" : ")"), strongest,
                             Contrast::minimumForControls});
        }
    }
    return found;
}

// The application's palette and font for one case; put back afterwards.
class Desktop {
public:
    // The old palette and font are saved in the initializer list, before the body replaces them;
    // the destructor puts them back even when a test leaves early.
    Desktop(const QPalette& palette, qreal points)
        : palette_(QApplication::palette()), font_(QApplication::font()) {
        QApplication::setPalette(palette);
        QFont font("DejaVu Sans");
        font.setPointSizeF(points);
        QApplication::setFont(font);
    }
    ~Desktop() {
        QApplication::setPalette(palette_);
        QApplication::setFont(font_);
    }

private:
    QPalette palette_;
    QFont font_;
};

// A card for a finding of blocking severity: its headline in orange, its quit filled with orange. No scan
// of today's catalog makes one, but the design draws it so.
std::unique_ptr<QWidget> urgentCard() {
    auto host = std::make_unique<QWidget>();
    host->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(host.get());
    auto* card = new FindingCard(host.get());
    layout->addWidget(card);
    CulpritFinding f = testing::finding("Orvel Driver", 501, true, true, WatchSeverity::blocking);
    // The theme comes from the host's palette, so this has to be called while the Desktop of the
    // case is in force.
    card->present(FindingCardModel::from(f, QuitProgress{}, InterfaceWords::of(Platform::mac)),
                  Theme(host->palette()));
    // The height depends on the text, so it is asked for after present() has filled the card.
    host->resize(PopoverView::fixedWidth, host->heightForWidth(PopoverView::fixedWidth));
    host->show();
    return host;
}

TEST(RenderedContrast, EveryTextReads4Point5To1AndEveryBox3To1InThePixelsAsDrawn) {
    testing::qtApp();
    struct State {
        const char* name;
        const char* machine;
        std::function<void(Popover&)> prepare;
    };
    // A group's header is clicked before a row's button inside it, as hidden widgets are not
    // measured. The last state does not settle after its click, so that the quit is caught while
    // under way.
    const State states[] = {
        {"watch", "watch-mac", [](Popover&) {}},
        {"blocking, muted, helpers open", "blocking-mac",
         [](Popover& p) {
             p.click(p.card("Loom-4410")->muteButton());
             p.fixture.settle();
             p.click(p.view->standbyGroup()->header());
             p.click(p.view->mutedGroup()->header());
             p.click(p.view->recentChangesGroup()->header());
             p.click(p.view->footer()->launchCheckBox());
             p.click(p.card("DisplayLink Manager-3301")->quitButton());
             p.fixture.settle();
         }},
        {"forced quit offered", "refusing-apps",
         [](Popover& p) {
             p.click(p.card("zoom.us-9120")->quitButton());
             p.click(p.view->standbyGroup()->header());
             p.click(p.view->standbyGroup()->row("BetterDisplay-9340")->quitButton());
             p.fixture.mainQueue->advance(1);
             p.fixture.settle();
         }},
        {"a helper's quit under way", "blocking-mac",
         [](Popover& p) {
             p.click(p.view->standbyGroup()->header());
             p.click(p.view->standbyGroup()->row("zoom.us-9120")->quitButton());
         }},
    };
    // What the faults were seen on; each must be among the texts measured.
    const std::vector<std::string> named{"Quit",
                                         "Mute",
                                         "Check sharing status",
                                         "100% local",
                                         "Unmute (1)",
                                         "Screen capture service activity (0.9% CPU)",
                                         "Hide menu bar icon when clear (saves bar space) (box, ticked)",
                                         "Launch at login (box)",
                                         "Quitting DisplayLink Manager\u2026",
                                         "Force Quit zoom.us",
                                         "Force Quit",
                                         "Quitting\u2026",
                                         "Muted apps (1)",
                                         "Unmute",
                                         "Finder (edge)"};
    for (const auto& [paletteName, palette, points] :
         {std::tuple("light", QApplication::style()->standardPalette(), 10.0),
          std::tuple("dark", darkPalette(), 10.0),
          std::tuple("light, small type", QApplication::style()->standardPalette(), 9.0)}) {
        Desktop desktop(palette, points);
        // Started afresh for each look but shared by its states: a named text has to turn up in at
        // least one state of every look.
        std::set<std::string> seen;
        auto check = [&](const std::vector<Measured>& all, const std::string& where) {
            for (const Measured& m : all) {
                seen.insert(m.what);
                EXPECT_GE(m.ratio, m.minimum) << paletteName << ", " << where << ": \"" << m.what << "\"";
            }
        };
        for (const State& state : states) {
            // A new popover for each state, so that clicks made for one do not carry over to the
            // next.
            Popover p(state.machine, true);
            state.prepare(p);
            for (qreal scale : {1.0, 2.0}) {
                check(measureAll(*p.panel, p.view->scrollArea(), scale),
                      std::string(state.name) + " at scale " + std::to_string(scale).substr(0, 3));
            }
        }
        auto urgent = urgentCard();
        for (qreal scale : {1.0, 2.0}) {
            check(measureAll(*urgent, nullptr, scale), "urgent card");
        }
        // Without this, a text that was renamed, hidden or missed by textBox() would drop out of
        // the measuring and the contrast checks would still pass.
        for (const std::string& text : named) {
            EXPECT_TRUE(seen.count(text)) << paletteName << ": \"" << text << "\" was not measured";
        }
        EXPECT_TRUE(seen.count("Check sharing status")) << "the urgent card's orange headline";
    }
}

} // namespace
} // namespace framewell
