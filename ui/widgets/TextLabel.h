#pragma once

#include <QLabel>
#include <string>

namespace framewell {

// A text shown verbatim (never read as markup) in one font and colour. A wrapping label "grows
// vertically": it takes the container's width and as many lines as it needs. It asks for the width of
// its text on one line, so that a row gives it that much while it has it (QLabel's own guess is a
// block a quarter as wide, which breaks short texts onto two lines beside empty space).
class TextLabel : public QLabel {
public:
    TextLabel(const QFont& font, const QColor& colour, bool wraps, QWidget* parent = nullptr);

    void setText(const std::string& text);
    void setColour(const QColor& colour);
    QSize sizeHint() const override;
};

} // namespace framewell
