#include "PopoverFixture.h"
#include "ui/widgets/DisclosureHeader.h"
#include "ui/widgets/StandbyGroup.h"
#include "ui/widgets/StatusCard.h"
#include "ui/widgets/TextLabel.h"

#include <gtest/gtest.h>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QLayout>
#include <QScrollArea>

namespace framewell {
namespace {

using testing::Popover;

// The application's font for one test, as a desktop sets it; put back afterwards.
class DesktopFont {
public:
    explicit DesktopFont(qreal points) : saved_(current()) {
        QFont font("DejaVu Sans");
        font.setPointSizeF(points);
        QApplication::setFont(font);
    }
    ~DesktopFont() { QApplication::setFont(saved_); }

private:
    static QFont current() {
        testing::qtApp();
        return QApplication::font();
    }
    QFont saved_;
};

std::string describe(const QWidget* w) {
    std::string name = w->metaObject()->className();
    if (auto* label = qobject_cast<const QLabel*>(w)) {
        name += " \"" + label->text().toStdString() + "\"";
    } else if (auto* button = qobject_cast<const QAbstractButton*>(w)) {
        name += " \"" + button->text().toStdString() + "\"";
    }
    return name;
}

// Whether the row that holds `w` leaves room beside its pieces: the parent's width less what its
// visible children take.
bool rowHasRoom(QWidget* w) {
    QWidget* parent = w->parentWidget();
    int right = 0;
    for (QWidget* sibling : parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (sibling->isVisible() && sibling->y() < w->geometry().bottom() &&
            sibling->geometry().bottom() > w->y()) {
            right = std::max(right, sibling->geometry().right());
        }
    }
    int margin = parent->layout() ? parent->layout()->contentsMargins().right() : 0;
    return parent->contentsRect().right() - margin - right > 8;
}

// What a user would call cut off or needlessly broken: a text without the room it needs, a title
// shortened to "…", a checkbox label or an app's name on two lines where one would do, or a piece
// reaching outside the piece that holds it (the findings' content is meant to reach outside the
// scrolling viewport).
std::vector<std::string> cutOffPieces(QWidget* root) {
    std::vector<std::string> found;
    auto flag = [&](QWidget* w, const std::string& what) {
        found.push_back(describe(w) + " " + what + " at " + std::to_string(w->width()) + "x" +
                        std::to_string(w->height()));
    };
    for (QWidget* w : root->findChildren<QWidget*>()) {
        QWidget* parent = w->parentWidget();
        if (!w->isVisibleTo(root) || qobject_cast<QAbstractScrollArea*>(parent) ||
            qobject_cast<QAbstractScrollArea*>(parent->parentWidget())) {
            continue;
        }
        if (!parent->rect().contains(w->geometry())) {
            flag(w, "outside its parent");
        }
        int oneLine = w->hasHeightForWidth() ? w->heightForWidth(100000) : 0;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            bool squeezed = label->wordWrap() ? w->height() < w->heightForWidth(w->width())
                                              : w->width() < w->sizeHint().width();
            if (squeezed) {
                flag(w, "squeezed");
            }
            // A short text breaks onto two lines only where its row has no room left.
            int oneLineWidth = label->fontMetrics()
                                   .boundingRect(QRect(0, 0, 100000, 100), Qt::TextWordWrap, label->text())
                                   .width();
            if (label->wordWrap() && w->height() > oneLine && w->width() < oneLineWidth && rowHasRoom(w)) {
                flag(w, "on two lines beside empty space");
            }
        } else if (auto* button = dynamic_cast<ActionButton*>(w)) {
            if (button->titleElided() || w->height() < w->sizeHint().height()) {
                flag(w, "cut off");
            }
        } else if (auto* box = qobject_cast<QCheckBox*>(w)) {
            if (w->height() < w->heightForWidth(w->width()) ||
                (w->width() >= box->sizeHint().width() && w->heightForWidth(w->width()) > oneLine)) {
                flag(w, "label cut off or wrapped with room to spare");
            }
        }
    }
    return found;
}

// The blocking machine at its most crowded: helpers shown, one app muted (Unmute shows), the longest
// name's quit under way ("Quitting DisplayLink Manager…").
void crowd(Popover& p) {
    p.click(p.card("Loom-4410")->muteButton());
    p.fixture.settle();
    p.click(p.view->standbyGroup()->header());
    p.click(p.card("DisplayLink Manager-3301")->quitButton());
}

TEST(PopoverType, EveryTextHasItsRoomInThe380WideLayoutAtTheSizesADesktopOffers) {
    for (qreal points : {9.0, 11.0, 14.0}) {
        DesktopFont font(points);
        for (const char* machine : {"blocking-mac", "watch-mac", "many-findings"}) {
            Popover p(machine, true);
            if (std::string(machine) == "blocking-mac") {
                crowd(p);
            }
            EXPECT_EQ(p.view->width(), 380);
            for (const auto& piece : cutOffPieces(p.view.get())) {
                ADD_FAILURE() << machine << " at " << points << " pt: " << piece;
            }
        }
    }
}

TEST(PopoverType, ALargerDesktopFontGivesLargerText) {
    auto sizes = [](qreal points) {
        DesktopFont font(points);
        Popover p("blocking-mac");
        return std::pair(QFontInfo(p.view->statusCard()->subtext()->font()).pixelSize(),
                         QFontInfo(p.view->statusCard()->headline()->font()).pixelSize());
    };
    auto [captionAt9, headlineAt9] = sizes(9);
    auto [captionAt14, headlineAt14] = sizes(14);
    EXPECT_GT(captionAt14, captionAt9 * 14 / 9 - 2);
    EXPECT_GT(headlineAt14, headlineAt9 * 14 / 9 - 2);
    // The design's ratios hold: a 13-point desktop font gives the 14-point headline 14 points.
    DesktopFont base(13);
    Popover p("clear-mac");
    EXPECT_DOUBLE_EQ(p.view->statusCard()->headline()->font().pointSizeF(), 14);
    EXPECT_DOUBLE_EQ(p.view->statusCard()->subtext()->font().pointSizeF(), 11);
}

} // namespace
} // namespace framewell
