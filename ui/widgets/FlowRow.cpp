/*
 * Breaks a row of layout items into lines for a given width, leading items from the left and
 * trailing ones against the right edge. Measuring (heightForWidth) and placing (setGeometry) share
 * arrange, so the height reported for a width is the one the items take up at that width. Items
 * that report themselves empty, as hidden widgets do, get neither width nor spacing. Lines are
 * worked out afresh on each call; only the entries and the spacing settings are kept between
 * calls.
 */
#include "FlowRow.h"

#include <algorithm>
#include <QWidget>

namespace framewell {

FlowRow::FlowRow(int spacing, int lineSpacing, Qt::Alignment vertical)
    : spacing_(spacing), lineSpacing_(lineSpacing), vertical_(vertical) {
}

FlowRow::~FlowRow() {
    // The row owns its layout items but not the widgets: deleting a QWidgetItem leaves its widget
    // alone.
    for (auto& entry : entries_) {
        delete entry.item;
    }
}

void FlowRow::addWidget(QWidget* widget, Side side) {
    addChildWidget(widget);
    entries_.push_back({new QWidgetItem(widget), side});
    invalidate();
}

void FlowRow::addItem(QLayoutItem* item) {
    entries_.push_back({item, Side::leading});
    invalidate();
}

int FlowRow::count() const {
    return static_cast<int>(entries_.size());
}

QLayoutItem* FlowRow::itemAt(int index) const {
    return index >= 0 && index < count() ? entries_[static_cast<std::size_t>(index)].item : nullptr;
}

QLayoutItem* FlowRow::takeAt(int index) {
    if (index < 0 || index >= count()) {
        return nullptr;
    }
    // Ownership of the item passes to the caller, and the items behind it move down by one index.
    QLayoutItem* item = entries_[static_cast<std::size_t>(index)].item;
    entries_.erase(entries_.begin() + index);
    invalidate();
    return item;
}

int FlowRow::heightForWidth(int width) const {
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FlowRow::sizeHint() const {
    QMargins m = contentsMargins();
    int width = 0;
    int height = 0;
    int shown = 0;
    for (const auto& entry : entries_) {
        if (!entry.item->isEmpty()) {
            width += entry.item->sizeHint().width() + (shown++ > 0 ? spacing_ : 0);
            height = std::max(height, entry.item->sizeHint().height());
        }
    }
    return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

QSize FlowRow::minimumSize() const {
    QMargins m = contentsMargins();
    int width = 0;
    int height = 0;
    for (const auto& entry : entries_) {
        if (!entry.item->isEmpty()) {
            // Any item can stand on a line of its own, so the widest one sets the least width. The
            // height that wrapping needs comes from heightForWidth instead.
            width = std::max(width, entry.item->minimumSize().width());
            height = std::max(height, entry.item->minimumSize().height());
        }
    }
    return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

void FlowRow::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowRow::arrange(const QRect& area, bool apply) const {
    QRect inner = area.marginsRemoved(contentsMargins());
    // At least 1, so that an area narrower than its margins still leaves a positive cap for the
    // items' widths.
    int lineWidth = std::max(inner.width(), 1);

    // Units are placed whole: each leading item alone, the trailing items together while they fit.
    struct Unit {
        std::vector<QLayoutItem*> items;
        Side side;
        int width = 0;
    };
    auto widthOf = [lineWidth](QLayoutItem* item) { return std::min(item->sizeHint().width(), lineWidth); };
    std::vector<Unit> units;
    Unit trailing{.items = {}, .side = Side::trailing};
    for (const auto& entry : entries_) {
        if (entry.item->isEmpty()) {
            continue;
        }
        if (entry.side == Side::leading) {
            units.push_back({.items = {entry.item}, .side = Side::leading, .width = widthOf(entry.item)});
        } else {
            trailing.width += (trailing.items.empty() ? 0 : spacing_) + widthOf(entry.item);
            trailing.items.push_back(entry.item);
        }
    }
    // With spacing 10 and a line of 100, trailing items of 20 and 20 form one unit of 50. After a
    // leading item of 60 that would need 120, so the whole unit moves to a second line. Only a
    // group wider than 100 is split into single items.
    if (trailing.width <= lineWidth) {
        if (!trailing.items.empty()) {
            units.push_back(trailing);
        }
    } else {
        for (QLayoutItem* item : trailing.items) {
            units.push_back({.items = {item}, .side = Side::trailing, .width = widthOf(item)});
        }
    }

    // The lines point into `units`, which must not grow from here on.
    std::vector<std::vector<const Unit*>> lines;
    int used = 0;
    for (const auto& unit : units) {
        if (lines.empty() || used + spacing_ + unit.width > lineWidth) {
            lines.emplace_back();
            used = unit.width;
        } else {
            used += spacing_ + unit.width;
        }
        lines.back().push_back(&unit);
    }

    auto heightOf = [&](QLayoutItem* item) {
        return item->hasHeightForWidth() ? item->heightForWidth(widthOf(item)) : item->sizeHint().height();
    };
    int y = inner.top();
    for (std::size_t l = 0; l < lines.size(); ++l) {
        int lineHeight = 0;
        for (const Unit* unit : lines[l]) {
            for (QLayoutItem* item : unit->items) {
                lineHeight = std::max(lineHeight, heightOf(item));
            }
        }
        if (apply) {
            int left = inner.left();
            int trailingWidth = 0;
            for (const Unit* unit : lines[l]) {
                if (unit->side == Side::trailing) {
                    trailingWidth += (trailingWidth > 0 ? spacing_ : 0) + unit->width;
                }
            }
            // The trailing items begin where the last of them will end at the right edge: 50 of
            // them in a line of 100 begin at 50, the second at 80.
            int right = inner.left() + lineWidth - trailingWidth;
            for (const Unit* unit : lines[l]) {
                int& x = unit->side == Side::leading ? left : right;
                for (QLayoutItem* item : unit->items) {
                    int w = widthOf(item);
                    int h = heightOf(item);
                    int top = vertical_ & Qt::AlignTop ? y : y + (lineHeight - h) / 2;
                    item->setGeometry(QRect(x, top, w, h));
                    x += w + spacing_;
                }
            }
        }
        y += lineHeight + (l + 1 < lines.size() ? lineSpacing_ : 0);
    }
    // `y` counts from inside the margins; they are added back because heightForWidth answers for
    // the whole layout.
    return y - inner.top() + contentsMargins().top() + contentsMargins().bottom();
}

} // namespace framewell
