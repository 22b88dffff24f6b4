#include "ActionButton.h"

#include "ContinuousCorners.h"
#include "Contrast.h"
#include "FocusRing.h"
#include "ReturnPresses.h"
#include "SymbolImage.h"
#include "Theme.h"

#include <QPainter>

namespace framewell {

ActionButton::ActionButton(Kind kind, const QFont& font, QWidget* parent)
    : QAbstractButton(parent), kind_(kind), tint_(palette().color(QPalette::ButtonText)),
      ring_(new FocusRing(this)) {
    new ReturnPresses(this);
    setFont(font);
    setCursor(Qt::PointingHandCursor);
    // Never wider than its title needs; narrower where a layout has no more room, down to
    // minimumSizeHint. A fixed width would make a long title the least width of the card around it.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

void ActionButton::setTitle(const std::string& title) {
    QString value = QString::fromStdString(title);
    if (value != text()) {
        setText(value);
        setAccessibleName(value);
        updateGeometry();
        tellTitleIfElided();
    }
}

void ActionButton::resizeEvent(QResizeEvent* event) {
    QAbstractButton::resizeEvent(event);
    tellTitleIfElided();
}

void ActionButton::tellTitleIfElided() {
    const bool ours = tipIsTitle_ && toolTip() == titleTip_;
    if (!ours && !toolTip().isEmpty()) {
        tipIsTitle_ = false;
        return; // a tooltip of its own ("Ignore this app in future alerts")
    }
    tipIsTitle_ = titleElided();
    titleTip_ = tipIsTitle_ ? text() : QString();
    setToolTip(titleTip_);
}

void ActionButton::setTint(const QColor& tint) {
    if (tint != tint_) {
        tint_ = tint;
        update();
    }
}

// A non-empty symbol switches sizing and painting away from the title. A later setTitle with a new
// title would replace the accessible name given here.
void ActionButton::setSymbol(const QString& symbol, int size, const QString& accessibleName) {
    symbol_ = symbol;
    symbolSize_ = size;
    setAccessibleName(accessibleName);
    updateGeometry();
    update();
}

// Added around the content in faceSize and taken off again when drawing, so both directions must
// use these same margins.
QMargins ActionButton::padding() const {
    switch (kind_) {
    case Kind::prominent:
    case Kind::bordered:
        return {8, 3, 8, 3};
    case Kind::borderless:
        break;
    }
    // A symbol fills its box to the edge: keep the focus ring as far from it as from a title.
    return symbol_.isEmpty() ? QMargins{2, 1, 2, 1} : QMargins{2, 2, 2, 2};
}

QSize ActionButton::faceSize() const {
    QSize content = symbol_.isEmpty() ? QSize(Theme::textWidth(font(), text()), fontMetrics().height())
                                      : QSize(symbolSize_, symbolSize_);
    return content.grownBy(padding());
}

// A 16-pixel borderless symbol has a 20 by 20 face; the ring's room is added first, and a side
// still under 24 is then raised to 24.
QSize ActionButton::targetFor(QSize face) {
    return face.grownBy({ringRoom, ringRoom, ringRoom, ringRoom}).expandedTo({minimumTarget, minimumTarget});
}

// The face gives way before the ring's room does when the widget is smaller than its hint. In a
// larger widget it keeps its size and sits in the centre.
QRect ActionButton::faceRect() const {
    QSize face = faceSize().boundedTo(rect().size() - QSize(2 * ringRoom, 2 * ringRoom));
    QRect box(QPoint(0, 0), face);
    box.moveCenter(rect().center());
    return box;
}

QSize ActionButton::sizeHint() const {
    return targetFor(faceSize());
}

// A title may shrink to the width of "Quit…", while a shorter one keeps its own width. A symbol
// never shrinks, as it cannot be elided.
QSize ActionButton::minimumSizeHint() const {
    QSize face = faceSize();
    if (symbol_.isEmpty()) {
        int least =
            Theme::textWidth(font(), QStringLiteral("Quit\u2026")) + padding().left() + padding().right();
        face.setWidth(std::min(face.width(), least));
    }
    return targetFor(face);
}

QRect ActionButton::labelRect() const {
    return faceRect().marginsRemoved(padding());
}

// At full size the content is exactly as wide as the title, so this turns true only once faceRect
// has had to narrow the face.
bool ActionButton::titleElided() const {
    return symbol_.isEmpty() &&
           Theme::textWidth(font(), text()) > faceRect().marginsRemoved(padding()).width();
}

void ActionButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPalette colours = palette();
    colours.setCurrentColorGroup(QPalette::Active); // the disabled look is drawn here, from the same colours
    Theme theme(colours);
    QRect faceBox = faceRect();
    QRectF face = QRectF(faceBox).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape = ContinuousCorners::path(face, 5);
    bool down = isDown();
    QColor label = tint_;

    switch (kind_) {
    case Kind::prominent: {
        if (!isEnabled()) {
            // Waiting (a quit under way): a faint face, and a label that still reads on it over a card.
            QColor faint = Theme::withOpacity(tint_, 0.2);
            painter.fillPath(shape, faint);
            label = theme.legibleOn(theme.secondary(),
                                    Contrast::over(faint, theme.flatten(theme.primaryAt(0.05))));
            break;
        }
        QColor fill = down ? tint_.darker(125) : tint_;
        painter.fillPath(shape, fill);
        label = Theme::labelOn(tint_);
        break;
    }
    case Kind::bordered: {
        QColor faceColour = theme.isDark() ? QColor(255, 255, 255, down ? 60 : 40)
                                           : (down ? QColor(0xE4, 0xE4, 0xE4) : QColor(Qt::white));
        painter.fillPath(shape, faceColour);
        // A whole pixel on the pixel grid (the face's edges lie half a pixel in), in the outline colour of
        // a control made opaque over the card: a hairline never reaches its colour in pixels, a translucent
        // one drawn over the face's own edge comes out paler, and the face alone stands out from the card
        // hardly at all.
        const QColor card = theme.flatten(theme.primaryAt(0.05));
        painter.strokePath(shape, QPen(Contrast::over(theme.controlOutline(), card), 1.0));
        label = theme.primary();
        break;
    }
    case Kind::borderless:
        if (down) {
            label = Theme::withOpacity(tint_, 0.6);
        }
        break;
    }
    // A borderless button waits with its title telling so ("Quitting…"), which must still be read: it
    // keeps its colour and only takes no clicks.
    if (!isEnabled() && kind_ == Kind::bordered) {
        label = Theme::withOpacity(label, 0.4);
    }

    QRect content = faceBox.marginsRemoved(padding());
    if (!symbol_.isEmpty()) {
        QPixmap image = SymbolImage::render(symbol_, symbolSize_, label, devicePixelRatioF());
        QSize logical = image.deviceIndependentSize().toSize();
        painter.drawPixmap(
            QRect(content.center() - QPoint(logical.width() / 2, logical.height() / 2), logical), image);
    } else {
        painter.setPen(label);
        painter.setFont(font());
        QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, content.width());
        // Unclipped: an underscore (an app named gpu_screen_recorder) reaches below the font's descent.
        painter.drawText(content, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip, shown);
    }

    ring_->paint(painter, face, 5);
}

} // namespace framewell
