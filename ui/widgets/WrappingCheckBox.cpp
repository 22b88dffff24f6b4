/*
 * Lays out and draws a checkbox whose label may wrap, taking only the box size and the gap from
 * the style. partsFor turns a width into box, label and total height; the size hints,
 * heightForWidth, indicatorRect and paintEvent all go through it, so what the layout is told and
 * what is painted agree. paintEvent centres those parts in the actual height, then draws box,
 * label and focus ring in turn.
 */
#include "WrappingCheckBox.h"

#include "ActionButton.h"
#include "Contrast.h"
#include "ReturnPresses.h"
#include "Theme.h"

#include <algorithm>
#include <QPainterPath>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace framewell {

namespace {
// Shared by measuring and drawing, so that the painted label breaks its lines where partsFor
// counted them.
constexpr auto labelFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
}

WrappingCheckBox::WrappingCheckBox(const QString& text, QWidget* parent)
    : QCheckBox(text, parent), ring_(new FocusRing(this)) {
    new ReturnPresses(this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QSize WrappingCheckBox::indicator() const {
    QStyleOptionButton option;
    initStyleOption(&option);
    return {style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, this),
            style()->pixelMetric(QStyle::PM_IndicatorHeight, &option, this)};
}

int WrappingCheckBox::labelGap() const {
    QStyleOptionButton option;
    initStyleOption(&option);
    return style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, this);
}

WrappingCheckBox::Parts WrappingCheckBox::partsFor(int width) const {
    QSize box = indicator();
    int labelLeft = box.width() + labelGap();
    // Held to one pixel at least, so that a width smaller than box, gap and ring room still gives
    // a usable rectangle.
    int labelWidth = std::max(width - labelLeft - FocusRing::room, 1);
    QFontMetrics metrics = fontMetrics();
    int labelHeight = metrics.boundingRect(QRect(0, 0, labelWidth, 0), labelFlags, text()).height();
    // At least a button's target high: the whole widget takes clicks.
    int height = std::max({box.height(), labelHeight, ActionButton::minimumTarget});
    int labelTop = (height - labelHeight) / 2;
    // The box sits beside the first line, which on one line is the middle of the whole.
    int firstLine = labelTop + metrics.height() / 2;
    // With a 20-pixel box and two 12-pixel lines filling a height of 24, firstLine is 6 and the
    // box would start at -4; the clamp puts it at 0.
    int boxTop = std::clamp(firstLine - box.height() / 2, 0, height - box.height());
    return Parts{
        .box = QRect(QPoint(0, boxTop), box),
        .label = QRect(labelLeft, labelTop, labelWidth, labelHeight),
        .height = height,
    };
}

QSize WrappingCheckBox::sizeHint() const {
    // Adds back just what partsFor takes off, so the label gets its full one-line width and does
    // not wrap at this size.
    int width = indicator().width() + labelGap() + Theme::textWidth(font(), text()) + FocusRing::room;
    return {width, partsFor(width).height};
}

QSize WrappingCheckBox::minimumSizeHint() const {
    int width = indicator().width() + labelGap() + fontMetrics().averageCharWidth() * 8 + FocusRing::room;
    return {width, partsFor(width).height};
}

int WrappingCheckBox::heightForWidth(int width) const {
    return partsFor(width).height;
}

int WrappingCheckBox::slack() const {
    int drawn = std::max(indicator().height(), fontMetrics().height());
    // A 17-pixel drawing in a 24-pixel target would give 7 / 2 = 3; one taller than the target
    // gives 0.
    return std::max(0, (ActionButton::minimumTarget - drawn) / 2);
}

QRect WrappingCheckBox::indicatorRect() const {
    Parts parts = partsFor(width());
    // The same shift as paintEvent's translate; the two must change together.
    return parts.box.translated(0, (height() - parts.height) / 2);
}

void WrappingCheckBox::paintBox(QPainter& painter, const QRect& box) const {
    // Drawn here rather than by the style: the styles' boxes fade into a dark panel (about 1.2:1).
    Theme theme(palette());
    QColor window = palette().color(QPalette::Window);
    // The half pixel keeps the 1-pixel pen on whole pixels: for a 16-pixel box the face runs from
    // 1.5 to 14.5 and the outline's outer edge from 1 to 15.
    QRectF face = QRectF(box).adjusted(1.5, 1.5, -1.5, -1.5);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = isChecked() ? theme.legibleOn(palette().color(QPalette::Highlight), window,
                                                Contrast::targetForControls)
                              : palette().color(QPalette::Base);
    // Comes before the pen and the mark are chosen, so that both go by the fill as painted.
    if (isDown()) {
        fill = Contrast::mix(fill, theme.primary(), 0.15);
    }
    painter.setPen(isChecked() ? QPen(fill, 1) : QPen(theme.controlOutline(), 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(face, 3, 3);
    if (isChecked()) {
        QPainterPath tick;
        tick.moveTo(face.left() + face.width() * 0.24, face.top() + face.height() * 0.53);
        tick.lineTo(face.left() + face.width() * 0.43, face.top() + face.height() * 0.72);
        tick.lineTo(face.left() + face.width() * 0.77, face.top() + face.height() * 0.30);
        // A mark, not a text: white wherever it keeps a control's contrast on the fill.
        QColor mark = Contrast::ratio(Qt::white, fill) >= Contrast::targetForControls ? QColor(Qt::white)
                                                                                      : QColor(Qt::black);
        painter.setPen(
            QPen(mark, std::max(1.5, face.width() / 7), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(tick);
    }
    painter.restore();
}

bool WrappingCheckBox::hitButton(const QPoint& pos) const {
    return rect().contains(pos);
}

void WrappingCheckBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    Parts parts = partsFor(width());
    painter.translate(0, (height() - parts.height) / 2);
    paintBox(painter, parts.box);
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(parts.label, labelFlags, text());
    // Measured again because parts.label spans all the width on offer, while the ring goes round
    // the text itself.
    QRect label = painter.fontMetrics().boundingRect(parts.label, labelFlags, text());
    // Its left side halfway between the box and the text, clear of both.
    ring_->paint(painter, QRectF(label).adjusted(-labelGap() / 2.0 + 1, -1, 1, 1), 4);
}

} // namespace framewell
