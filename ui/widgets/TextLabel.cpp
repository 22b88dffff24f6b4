#include "TextLabel.h"

#include <QEvent>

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
    if (value != full_) {
        full_ = std::move(value);
        updateGeometry();
        refit();
    }
}

QSize TextLabel::sizeHint() const {
    QMargins m = contentsMargins();
    int extra = m.left() + m.right() + 2 * margin();
    if (!wordWrap()) {
        QSize hint = QLabel::sizeHint();
        return {fontMetrics().horizontalAdvance(full_) + extra, hint.height()};
    }
    // Measured as QLabel measures when it wraps, so that this width holds the text on one line.
    QRect line = fontMetrics().boundingRect(QRect(0, 0, 100000, 100000), Qt::TextWordWrap, full_);
    int width = line.width() + extra;
    return {width, heightForWidth(width)};
}

// Any width will do: what does not fit is elided. QLabel would ask for its longest word, which a long
// name makes wider than the panel.
QSize TextLabel::minimumSizeHint() const {
    QSize least = QLabel::minimumSizeHint();
    least.setWidth(std::min(least.width(), fontMetrics().horizontalAdvance(QStringLiteral("MMM\u2026"))));
    return least;
}

QString TextLabel::fitted() const {
    const int room = contentsRect().width() - 2 * margin();
    // Until a layout has given the label its width, nothing is known to be too wide.
    if (!testAttribute(Qt::WA_Resized) || room <= 0 || full_.isEmpty()) {
        return full_;
    }
    const QFontMetrics metrics = fontMetrics();
    auto fit = [&](const QString& text) {
        return metrics.horizontalAdvance(text) <= room ? text
                                                       : metrics.elidedText(text, Qt::ElideRight, room);
    };
    if (!wordWrap()) {
        return fit(full_);
    }
    // Each word too wide for a line of its own, elided to one; the spaces and line breaks between words
    // stay, so the rest wraps as it would.
    QString out;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= full_.size(); ++i) {
        const bool gap = i < full_.size() && (full_[i] == u' ' || full_[i] == u'\n');
        if (i == full_.size() || gap) {
            out += fit(full_.mid(start, i - start));
            if (gap) {
                out += full_[i];
            }
            start = i + 1;
        }
    }
    return out;
}

void TextLabel::refit() {
    const QString shown = fitted();
    if (shown != QLabel::text()) {
        QLabel::setText(shown);
    }
    const bool cut = shown != full_;
    if (cut || tellsFullText_) {
        setToolTip(cut ? full_ : QString());
        setAccessibleName(cut ? full_ : QString());
        tellsFullText_ = cut;
    }
}

void TextLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    refit();
}

void TextLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::ContentsRectChange) {
        refit();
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
