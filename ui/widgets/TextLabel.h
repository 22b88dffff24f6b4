#pragma once

#include <QLabel>
#include <string>

namespace framewell {

// A text shown verbatim (never read as markup) in one font and colour. A wrapping label "grows
// vertically": it takes the container's width and as many lines as it needs. It asks for the width of
// its text on one line, so that a row gives it that much while it has it (QLabel's own guess is a
// block a quarter as wide, which breaks short texts onto two lines beside empty space).
//
// What cannot be broken to fit ends in "…" rather than at the edge: a word wider than a whole line (an
// app named "com.example.ScreenRecorder.Nightly"), or a label that does not wrap and is given less than
// its text. The whole text is then its tooltip and the name that assistive technology reads; text()
// is what is shown, fullText() what was set.
class TextLabel : public QLabel {
public:
    TextLabel(const QFont& font, const QColor& colour, bool wraps, QWidget* parent = nullptr);

    void setText(const std::string& text);
    void setColour(const QColor& colour);
    const QString& fullText() const { return full_; }
    bool elided() const { return QLabel::text() != full_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The text as it fits the label's width now.
    QString fitted() const;
    void refit();

    QString full_;
    bool tellsFullText_ = false; // the tooltip and the accessible name are full_, set here
};

} // namespace framewell
