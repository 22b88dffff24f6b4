/*
 * Adapts QLabel to plain text with a one-line width hint, and skips text and colour updates that
 * change nothing.
 */
#include "TextLabel.h"

namespace framewell {

TextLabel::TextLabel(const QFont& font, const QColor& colour, bool wraps, QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setFont(font);
    setWordWrap(wraps);
    setColour(colour);
    if (wraps) {
        // Makes the hinted height a floor, so a layout can stretch the label but not squeeze lines
        // away.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    }
}

void TextLabel::setText(const std::string& text) {
    QString value = QString::fromStdString(text);
    // Setting equal text again would cost a needless layout pass and repaint.
    if (value != QLabel::text()) {
        QLabel::setText(value);
    }
}

QSize TextLabel::sizeHint() const {
    if (!wordWrap()) {
        return QLabel::sizeHint();
    }
    QMargins m = contentsMargins();
    // Measured as QLabel measures when it wraps, so that this width holds the text on one line.
    QRect line = fontMetrics().boundingRect(QRect(0, 0, 100000, 100000), Qt::TextWordWrap, text());
    int width = line.width() + m.left() + m.right() + 2 * margin();
    // The height follows from that one-line width; explicit line breaks in the text still add
    // lines.
    return {width, heightForWidth(width)};
}

void TextLabel::setColour(const QColor& colour) {
    QPalette p = palette();
    if (p.color(QPalette::WindowText) == colour) {
        return;
    }
    p.setColor(QPalette::WindowText, colour);
    setPalette(p);
}

} // namespace framewell
