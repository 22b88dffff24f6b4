#pragma once

#include <QLayout>
#include <vector>

namespace framewell {

// A row of widgets that wraps when the width runs out, as the text of a larger desktop font needs:
// leading widgets from the left edge, trailing ones at the right edge (kept together while they fit one
// line), each line as tall as its tallest widget. On one line it is an ordinary row with a spacer
// between the two sides. A widget wider than a whole line gets the line's width (a wrapping text then
// takes the height it needs for it).
class FlowRow : public QLayout {
public:
    enum class Side { leading, trailing };

    FlowRow(int spacing, int lineSpacing, Qt::Alignment vertical = Qt::AlignVCenter);
    ~FlowRow() override;

    void addWidget(QWidget* widget, Side side);

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    struct Entry {
        QLayoutItem* item;
        Side side;
    };
    // Lays the visible items out in `area` (the whole layout, margins included) and returns the height
    // used; moves them only when `apply` is set.
    int arrange(const QRect& area, bool apply) const;

    std::vector<Entry> entries_;
    int spacing_;
    int lineSpacing_;
    Qt::Alignment vertical_;
};

} // namespace framewell
