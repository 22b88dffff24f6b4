#include "TextLabel.h"

namespace framewell {

TextLabel::TextLabel(const QFont& font, const QColor& colour, bool wraps, QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setFont(font);
    setWordWrap(wraps);
    setColour(colour);
    if (wraps) {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    }
}

void TextLabel::setText(const std::string& text) {
    QString value = QString::fromStdString(text);
    if (value != QLabel::text()) {
        QLabel::setText(value);
    }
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
