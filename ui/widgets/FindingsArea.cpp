/*
 * Shows findings, display issues and collapsible groups as one scrolling column that works out its
 * own height. present() matches the new entries by key to the widgets of the previous call,
 * updates or creates them through presentEntry(), deletes the ones no longer wanted and hands the
 * sizing to fitHeight(), where changes of width, limit and content end up too. widgets_ and order_
 * describe the same entries and are replaced together; the lookups and focusChain() rely on that.
 * Presses and toggles travel the other way, from a card to the area's handlers, with an id, a name
 * or the wished expansion.
 */
#include "FindingsArea.h"

#include "ActionButton.h"
#include "DisclosureHeader.h"
#include "DisplayIssueCard.h"
#include "FindingCard.h"
#include "MutedGroup.h"
#include "RecentChangesGroup.h"
#include "StandbyGroup.h"
#include "TextLabel.h"
#include "Theme.h"
#include "TipsGroup.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScrollBar>
#include <QVBoxLayout>

namespace framewell {

namespace {

TextLabel* makeSectionHeader(QWidget* parent) {
    QFont font = Theme::caption2(QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    auto* label = new TextLabel(font, parent->palette().color(QPalette::WindowText), false, parent);
    // The 2 on top add to the layout's spacing of 10, so a section's text starts 12 below the
    // entry before it.
    label->setContentsMargins(0, 2, 0, 0);
    return label;
}

// A press with no handler set is dropped. The handlers are read at the time of the press, so the
// owner may set or replace them after the cards exist.
void report(const std::function<void(const std::string&)>& handler, const std::string& id) {
    if (handler) {
        handler(id);
    }
}

} // namespace

// With a parent, the indicator is the area's sibling, so that it can stand beside the cards
// instead of over them; the parent then owns it. content_ starts without a parent and passes to
// the scroll area in setWidget().
FindingsArea::FindingsArea(int contentWidth, QWidget* parent)
    : QScrollArea(parent), contentWidth_(contentWidth), content_(new QWidget),
      layout_(new QVBoxLayout(content_)), indicator_(new QScrollBar(Qt::Vertical, parent ? parent : this)) {
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(10);
    // No alignment: an aligned layout takes the height its size hint gives, which for wrapped texts is
    // less than their height at the width they get. The content is sized to its exact height below.
    setWidget(content_);
    // The content is sized here, to its height for the width it gets: the scroll area's own sizing
    // adds the minimum heights of wrapped texts (measured at their narrowest) and leaves blank space.
    setWidgetResizable(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::NoFocus);
    viewport()->setAutoFillBackground(false);
    content_->setAutoFillBackground(false);
    content_->installEventFilter(this);

    // The area's own bar keeps the range and the position (wheel, keyboard, ensureVisible); the
    // indicator shows and moves them.
    QScrollBar* own = verticalScrollBar();
    indicator_->setFocusPolicy(Qt::NoFocus);
    indicator_->hide();
    // The page step sets the length of the handle and is copied along with the range, as the
    // indicator has no content of its own to derive it from.
    connect(own, &QScrollBar::rangeChanged, indicator_, [this, own](int low, int high) {
        indicator_->setRange(low, high);
        indicator_->setPageStep(own->pageStep());
    });
    // The two bars drive each other without looping, because setValue() emits nothing when the
    // value stays the same.
    connect(own, &QScrollBar::valueChanged, indicator_, &QScrollBar::setValue);
    connect(indicator_, &QScrollBar::valueChanged, own, &QScrollBar::setValue);
}

void FindingsArea::moveEvent(QMoveEvent* event) {
    QScrollArea::moveEvent(event);
    placeIndicator();
}

void FindingsArea::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    placeIndicator();
    // A wider window: the cards take the width and wrap their texts again; a taller one shows more.
    bool wider = width() != contentWidth_ && width() > 0;
    if (wider) {
        contentWidth_ = width();
    }
    if (wider || fills_) {
        fitHeight();
    }
}

void FindingsArea::placeIndicator() {
    // geometry() is in the parent's coordinates, which suit the indicator only while both have the
    // same parent. QRect::right() is the last pixel inside: at x 12 and width 300 it is 311, so
    // the + 1 gives the first free column, 312.
    if (indicator_->parentWidget() == parentWidget()) {
        indicator_->setGeometry(geometry().right() + 1 + barGap, y(), barWidth, height());
        indicator_->raise();
    }
}

// Reusing the widget of a known key keeps its focus and avoids a rebuild. Keys must differ within
// one list, since the map holds one widget for each.
void FindingsArea::present(const std::vector<ScrollEntry>& entries, const Theme& theme) {
    std::map<std::string, QWidget*> next;
    std::vector<std::string> order;
    for (const auto& entry : entries) {
        std::string key = scrollEntryKey(entry);
        auto found = widgets_.find(key);
        next[key] = presentEntry(entry, found == widgets_.end() ? nullptr : found->second, theme);
        order.push_back(key);
    }
    for (auto& [key, widget] : widgets_) {
        if (!next.count(key)) {
            // Deleted at once, which also takes the widget out of the layout. A pointer from
            // findingCard() or its siblings therefore ends with the present() that drops its key.
            delete widget;
        }
    }
    // The layout is refilled only when the sequence of keys changed. Deleting the items from
    // takeAt() frees the layout's wrappers, not the widgets, which stay children of content_.
    if (order != order_) {
        while (layout_->count() > 0) {
            delete layout_->takeAt(0);
        }
        for (const auto& key : order) {
            layout_->addWidget(next.at(key));
        }
    }
    widgets_ = std::move(next);
    order_ = std::move(order);
    // A layout shows a new child of a visible widget only on a later turn of the event loop; the area
    // must be complete when this returns.
    for (auto& [key, widget] : widgets_) {
        // isHidden() looks at the widget's own flag, not at its ancestors, so this also works
        // while the area itself is not on screen.
        if (widget->isHidden()) {
            widget->show();
        }
    }
    styleScrollBar(theme);
    fitHeight();
}

// The handler comes as a pointer to member and is looked up at each click, not when the group is
// made. The toggle only reports the wish; the group opens or closes when a later model is
// presented.
template <typename Group, typename Model>
Group* FindingsArea::presentGroup(QWidget* existing, const Model& model, const Theme& theme,
                                  std::function<void(bool)> FindingsArea::*toggled) {
    auto* group = static_cast<Group*>(existing);
    if (!group) {
        group = new Group(content_);
        group->onToggled = [this, toggled](bool expanded) {
            if (this->*toggled) {
                (this->*toggled)(expanded);
            }
        };
    }
    group->present(model, theme);
    return group;
}

QWidget* FindingsArea::presentEntry(const ScrollEntry& entry, QWidget* existing, const Theme& theme) {
    // One overload for each kind of entry; std::visit does not compile if a kind has none. The
    // casts of `existing` are unchecked, so an entry's key must settle its type: a key shared by
    // two kinds would give one the other's widget.
    struct Presenter {
        FindingsArea* area;
        QWidget* existing;
        const Theme& theme;

        QWidget* operator()(const SectionHeaderModel& m) const {
            auto* label = existing ? static_cast<TextLabel*>(existing) : makeSectionHeader(area->content_);
            label->setColour(theme.secondary());
            label->setText(m.text);
            return label;
        }
        QWidget* operator()(const FindingCardModel& m) const {
            auto* card = static_cast<FindingCard*>(existing);
            if (!card) {
                card = new FindingCard(area->content_);
                FindingsArea* a = area;
                // Copied once, when the card is made. That holds for a reused card because cards
                // are kept under a key built from the id.
                std::string id = m.id;
                card->onQuit = [a, id] { report(a->onQuit, id); };
                card->onReveal = [a, id] { report(a->onReveal, id); };
                card->onMute = [a, id] { report(a->onMute, id); };
            }
            card->present(m, theme);
            return card;
        }
        QWidget* operator()(const DisplayIssueCardModel& m) const {
            auto* card =
                existing ? static_cast<DisplayIssueCard*>(existing) : new DisplayIssueCard(area->content_);
            card->present(m, theme);
            return card;
        }
        QWidget* operator()(const StandbyGroupModel& m) const {
            auto* group =
                area->presentGroup<StandbyGroup>(existing, m, theme, &FindingsArea::onStandbyToggled);
            if (!existing) {
                FindingsArea* a = area;
                group->onQuit = [a](const std::string& id) { report(a->onStandbyQuit, id); };
            }
            return group;
        }
        QWidget* operator()(const MutedGroupModel& m) const {
            auto* group = area->presentGroup<MutedGroup>(existing, m, theme, &FindingsArea::onMutedToggled);
            if (!existing) {
                FindingsArea* a = area;
                group->onUnmute = [a](const std::string& name) { report(a->onUnmute, name); };
            }
            return group;
        }
        QWidget* operator()(const TipsGroupModel& m) const {
            return area->presentGroup<TipsGroup>(existing, m, theme, &FindingsArea::onTipsToggled);
        }
        QWidget* operator()(const RecentChangesGroupModel& m) const {
            return area->presentGroup<RecentChangesGroup>(existing, m, theme,
                                                          &FindingsArea::onRecentChangesToggled);
        }
    };
    return std::visit(Presenter{this, existing, theme}, entry);
}

// Measures the content at contentWidth_, sets the area's height, then the indicator and the
// content's size. Anything that changes the width, the limit or the mode must store it before
// calling this.
void FindingsArea::fitHeight() {
    // Layouts learn about changed children through posted events; take them now so that the height
    // below is measured on the content as it is, not as it was.
    for (int round = 0; round < 4; ++round) {
        // The null receiver means that waiting layout requests of other widgets in this thread are
        // delivered here too, not just those of the cards.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
    layout_->activate();
    int wanted = content_->heightForWidth(contentWidth_);
    // heightForWidth() is negative when nothing in the layout depends on the width, for example
    // when it is empty.
    if (wanted < 0) {
        wanted = content_->sizeHint().height();
    }
    int natural = std::min(wanted, maxHeight);
    bool changed = natural != natural_;
    natural_ = natural;
    int height = natural_;
    if (fills_) {
        // The window's layout gives the height; the area asks only for the least worth showing.
        height = this->height();
        // Content shorter than minimumShown asks only for its own height. Lifting the maximum
        // undoes an earlier setFixedHeight(), which would otherwise keep the window from
        // stretching the area.
        int least = std::min(wanted, minimumShown);
        if (minimumHeight() != least || maximumHeight() != QWIDGETSIZE_MAX) {
            setMinimumHeight(least);
            setMaximumHeight(QWIDGETSIZE_MAX);
            changed = true;
        }
    } else {
        // With natural_ at 300 and a limit of 200 the area is fixed at 200 and the indicator
        // shows; a limit of -5 counts as 0.
        if (limit_) {
            height = std::min(natural_, std::max(*limit_, 0));
        }
        if (this->height() != height || minimumHeight() != height || maximumHeight() != height) {
            setFixedHeight(height);
            changed = true;
        }
    }
    bool scrolls = wanted > height;
    if (indicator_->isHidden() == scrolls) {
        indicator_->setVisible(scrolls);
    }
    QSize contentSize(contentWidth_, wanted); // in a taller window, the room under it stays empty
    if (content_->size() != contentSize) {
        content_->resize(contentSize);
    }
    // Comes last, so that a handler calling setHeightLimit() finds the sizes settled. Such a call
    // ends by itself, as an unchanged limit returns early.
    if (changed && onHeightChanged) {
        onHeightChanged();
    }
}

// From here on fitHeight() ignores limit_, though setHeightLimit() still stores it.
void FindingsArea::fillHost() {
    if (!fills_) {
        fills_ = true;
        setSizePolicy(sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
        fitHeight();
    }
}

QSize FindingsArea::sizeHint() const {
    // What the view's layout counts on: the fixed height, or in a window the least (the rest is room).
    return {contentWidth_, minimumHeight()};
}

void FindingsArea::setHeightLimit(std::optional<int> limit) {
    if (limit != limit_) {
        limit_ = limit;
        fitHeight();
    }
}

void FindingsArea::scrollToTop() {
    verticalScrollBar()->setValue(0);
}

// Scrolls no further than needed, and only for a direct child of content_.
void FindingsArea::reveal(QWidget* entry) {
    if (!entry || entry->parentWidget() != content_) {
        return;
    }
    QScrollBar* bar = verticalScrollBar();
    int value = bar->value();
    int shown = viewport()->height();
    // With the bar at 0 and 200 shown, an entry at y 150 and 100 high needs 249 + 1 - 200 = 50.
    // One 300 high would need 250, but the next line holds it at 150: the top wins when the entry
    // does not fit.
    value = std::max(value, entry->geometry().bottom() + 1 - shown);
    value = std::min(value, entry->y());
    bar->setValue(value);
}

bool FindingsArea::eventFilter(QObject* watched, QEvent* event) {
    // The content's wanted height can also change between presents (a disclosure, a late polish).
    if (watched == content_ && event->type() == QEvent::LayoutRequest && !fitPending_) {
        fitPending_ = true;
        // Queued, because fitHeight() delivers layout requests and resizes the very widget whose
        // event is being handled. Several requests before it runs make one fit.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Cleared before the fit, so that a request arriving during it queues another.
                fitPending_ = false;
                fitHeight();
            },
            Qt::QueuedConnection);
    }
    return QScrollArea::eventFilter(watched, event);
}

void FindingsArea::styleScrollBar(const Theme& theme) {
    // A slim indicator in the manner of overlay scroll bars, instead of the style's arrows and trough.
    QColor handle = theme.primaryAt(0.28);
    QString sheet =
        QString("QScrollBar:vertical { background: transparent; width: %1px; margin: 1px 0; }"
                "QScrollBar::handle:vertical { background: rgba(%2, %3, %4, %5); border-radius: 3px;"
                " min-height: 28px; margin: 0 1px; }"
                "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; border: none;"
                " background: none; }"
                "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }")
            .arg(barWidth)
            .arg(handle.red())
            .arg(handle.green())
            .arg(handle.blue())
            .arg(handle.alpha());
    // Setting a style sheet restyles the bar even when the text is the same.
    if (indicator_->styleSheet() != sheet) {
        indicator_->setStyleSheet(sheet);
    }
}

// Follows the order on screen, and includes buttons that are hidden or disabled at the moment.
// Display issue cards add nothing, having no buttons.
std::vector<QWidget*> FindingsArea::focusChain() const {
    std::vector<QWidget*> chain;
    for (const auto& key : order_) {
        QWidget* entry = widgets_.at(key);
        if (auto* card = dynamic_cast<FindingCard*>(entry)) {
            chain.insert(chain.end(), {card->quitButton(), card->revealButton(), card->muteButton()});
        } else if (auto* group = dynamic_cast<DisclosureGroup*>(entry)) {
            chain.push_back(group->header());
            for (auto* button : group->findChildren<ActionButton*>()) {
                chain.push_back(button);
            }
        }
    }
    return chain;
}

// Null when the last present() had no such key or the widget is of another type.
template <typename T> T* FindingsArea::entryAs(const std::string& key) const {
    auto it = widgets_.find(key);
    return it == widgets_.end() ? nullptr : dynamic_cast<T*>(it->second);
}

FindingCard* FindingsArea::findingCard(const std::string& id) const {
    return entryAs<FindingCard>("finding:" + id);
}

DisplayIssueCard* FindingsArea::displayIssueCard(const std::string& id) const {
    return entryAs<DisplayIssueCard>("display:" + id);
}

StandbyGroup* FindingsArea::standbyGroup() const {
    return entryAs<StandbyGroup>("standby");
}

MutedGroup* FindingsArea::mutedGroup() const {
    return entryAs<MutedGroup>("muted");
}

RecentChangesGroup* FindingsArea::recentChangesGroup() const {
    return entryAs<RecentChangesGroup>("recent-changes");
}

TipsGroup* FindingsArea::tipsGroup() const {
    return entryAs<TipsGroup>("tips");
}

std::vector<QWidget*> FindingsArea::entries() const {
    std::vector<QWidget*> out;
    // Read from the layout, because widgets_ is sorted by key and not by position.
    for (int i = 0; i < layout_->count(); ++i) {
        if (QWidget* w = layout_->itemAt(i)->widget()) {
            out.push_back(w);
        }
    }
    return out;
}

} // namespace framewell
