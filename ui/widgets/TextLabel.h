#pragma once

#include <QLabel>
#include <string>

namespace framewell {

// A text shown verbatim (never read as markup) in one font and colour. A wrapping label "grows
// vertically": it takes the container's width and as many lines as it needs.
class TextLabel : public QLabel {
public:
    TextLabel(const QFont& font, const QColor& colour, bool wraps, QWidget* parent = nullptr);

    void setText(const std::string& text);
    void setColour(const QColor& colour);
};

} // namespace framewell
