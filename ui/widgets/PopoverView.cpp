#include "PopoverView.h"

#include "ActionButton.h"
#include "DisclosureHeader.h"
#include "DisplayIssueCard.h"
#include "FindingCard.h"
#include "FooterControls.h"
#include "HeaderBar.h"
#include "StandbyGroup.h"
#include "StatusCard.h"
#include "TextLabel.h"
#include "Theme.h"
#include "TipsGroup.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QVBoxLayout>

namespace framewell {

namespace {

bool redrawsFor(EngineProperty property) {
    // isScanning and the reveal change nothing the popover shows.
    return property != EngineProperty::isScanning && property != EngineProperty::temporarilyRevealed;
}

TextLabel* makeSectionHeader(QWidget* parent) {
    QFont font = Theme::caption2(QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    auto* label = new TextLabel(font, parent->palette().color(QPalette::WindowText), false, parent);
    label->setContentsMargins(0, 2, 0, 0);
    return label;
}

} // namespace

PopoverView::PopoverView(std::shared_ptr<RerudeDozizuvEngine> engine, std::shared_ptr<MainQueue> mainQueue,
                         QWidget* parent)
    : QWidget(parent), engine_(std::move(engine)), mainQueue_(std::move(mainQueue)),
      header_(new HeaderBar(this)), status_(new StatusCard(this)), scroll_(new QScrollArea(this)),
      scrollContent_(new QWidget), scrollLayout_(new QVBoxLayout(scrollContent_)),
      footer_(new FooterControls(this)) {
    setFixedWidth(fixedWidth);
    onQuitApplication = [] { QCoreApplication::quit(); };

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(12);

    scrollLayout_->setContentsMargins(0, 0, 0, 0);
    scrollLayout_->setSpacing(10);
    scrollLayout_->setAlignment(Qt::AlignTop);
    scroll_->setWidget(scrollContent_);
    // The content is sized here, to its height for the width it gets: the scroll area's own sizing
    // adds the minimum heights of wrapped texts (measured at their narrowest) and leaves blank space.
    scroll_->setWidgetResizable(false);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->viewport()->setAutoFillBackground(false);
    scrollContent_->setAutoFillBackground(false);
    scrollContent_->installEventFilter(this);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setFixedHeight(1);
    divider->setForegroundRole(QPalette::Mid);

    layout->addWidget(header_);
    layout->addWidget(status_);
    layout->addWidget(scroll_);
    layout->addWidget(divider);
    layout->addWidget(footer_);

    header_->onRefresh = [this] { engine_->refresh(); };
    footer_->onQuietToggled = [this](bool on) { engine_->setQuietWhenClear(on); };
    footer_->onLaunchToggled = [this](bool on) {
        engine_->setLaunchAtLogin(on);
        redrawNow(); // the checkbox shows the service's real state, not the click
    };
    footer_->onUnmute = [this] {
        engine_->setMutedNames({});
        engine_->refresh();
    };
    footer_->onCopy = [this] { pressCopy(); };
    footer_->onQuit = [this] {
        if (onQuitApplication) {
            onQuitApplication();
        }
    };

    observation_ = engine_->observeWillChange([this](EngineProperty property) {
        if (redrawsFor(property)) {
            scheduleRedraw();
        }
    });
    redrawNow();
}

PopoverView::~PopoverView() {
    observation_.reset();
}

void PopoverView::scheduleRedraw() {
    if (redrawPending_) {
        return;
    }
    redrawPending_ = true;
    mainQueue_->post([view = QPointer<PopoverView>(this)] {
        if (!view) {
            return;
        }
        view->redrawPending_ = false;
        if (view->isVisible()) {
            view->redrawNow();
        }
    });
}

void PopoverView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous()) {
        return;
    }
    engine_->refresh();
    state_.appeared();
    redrawNow();
}

bool PopoverView::eventFilter(QObject* watched, QEvent* event) {
    // The content's wanted height can also change between redraws (a disclosure, a late polish).
    if (watched == scrollContent_ && event->type() == QEvent::LayoutRequest && !heightCheckPending_) {
        heightCheckPending_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                heightCheckPending_ = false;
                updateScrollHeight();
            },
            Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void PopoverView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        scheduleRedraw();
    }
}

void PopoverView::redrawNow() {
    const DiagnosticSnapshot& snapshot = engine_->snapshot();
    PopoverModel model = PopoverModel::from(snapshot, state_,
                                            PopoverSettings{
                                                .quietWhenClear = engine_->quietWhenClear(),
                                                .launchAtLogin = engine_->launchAtLogin(),
                                                .mutedCount = engine_->mutedNames().size(),
                                            });
    drawnFindings_.clear();
    for (const auto* list : {&snapshot.activeFindings, &snapshot.standbyFindings}) {
        for (const auto& finding : *list) {
            drawnFindings_.emplace(finding.id, finding);
        }
    }

    Theme theme(palette());
    header_->present(model.header, theme);
    status_->present(model.status, theme);

    std::map<std::string, QWidget*> next;
    std::vector<std::string> order;
    for (const auto& entry : model.entries) {
        std::string key = scrollEntryKey(entry);
        auto found = entries_.find(key);
        next[key] = presentEntry(entry, found == entries_.end() ? nullptr : found->second);
        order.push_back(key);
    }
    for (auto& [key, widget] : entries_) {
        if (!next.count(key)) {
            delete widget;
        }
    }
    if (order != order_) {
        while (scrollLayout_->count() > 0) {
            delete scrollLayout_->takeAt(0);
        }
        for (const auto& key : order) {
            scrollLayout_->addWidget(next.at(key));
        }
    }
    entries_ = std::move(next);
    order_ = std::move(order);
    // A layout shows a new child of a visible widget only on a later turn of the event loop; the view
    // must be complete when this returns.
    for (auto& [key, widget] : entries_) {
        if (widget->isHidden()) {
            widget->show();
        }
    }

    footer_->present(model.footer, theme);
    styleScrollBar(theme);
    updateTabOrder();
    updateScrollHeight();
}

QWidget* PopoverView::presentEntry(const ScrollEntry& entry, QWidget* existing) {
    Theme theme(palette());
    struct Presenter {
        PopoverView* view;
        QWidget* existing;
        const Theme& theme;

        QWidget* operator()(const SectionHeaderModel& m) const {
            auto* label =
                existing ? static_cast<TextLabel*>(existing) : makeSectionHeader(view->scrollContent_);
            label->setColour(theme.secondary());
            label->setText(m.text);
            return label;
        }
        QWidget* operator()(const FindingCardModel& m) const {
            auto* card = static_cast<FindingCard*>(existing);
            if (!card) {
                card = new FindingCard(view->scrollContent_);
                PopoverView* v = view;
                std::string id = m.id;
                card->onQuit = [v, id] { v->pressQuit(id); };
                card->onFinder = [v, id] {
                    if (auto it = v->drawnFindings_.find(id); it != v->drawnFindings_.end()) {
                        v->engine_->revealInFinder(it->second);
                    }
                };
                card->onMute = [v, id] {
                    if (auto it = v->drawnFindings_.find(id); it != v->drawnFindings_.end()) {
                        v->engine_->toggleMute(it->second.name);
                    }
                };
            }
            card->present(m, theme);
            return card;
        }
        QWidget* operator()(const DisplayIssueCardModel& m) const {
            auto* card = existing ? static_cast<DisplayIssueCard*>(existing)
                                  : new DisplayIssueCard(view->scrollContent_);
            card->present(m, theme);
            return card;
        }
        QWidget* operator()(const StandbyGroupModel& m) const {
            auto* group = static_cast<StandbyGroup*>(existing);
            if (!group) {
                group = new StandbyGroup(view->scrollContent_);
                PopoverView* v = view;
                group->onToggled = [v, group](bool expanded) {
                    v->state_.showStandby = expanded;
                    group->setExpanded(expanded);
                    v->updateScrollHeight();
                };
                group->onQuit = [v](const std::string& id) {
                    if (auto it = v->drawnFindings_.find(id); it != v->drawnFindings_.end()) {
                        v->engine_->quitApp(it->second, false);
                    }
                };
            }
            group->present(m, theme);
            return group;
        }
        QWidget* operator()(const TipsGroupModel& m) const {
            auto* group = static_cast<TipsGroup*>(existing);
            if (!group) {
                group = new TipsGroup(view->scrollContent_);
                PopoverView* v = view;
                group->onToggled = [v, group](bool expanded) {
                    v->state_.showBrowserTips = expanded;
                    group->setExpanded(expanded);
                    v->updateScrollHeight();
                };
            }
            group->present(m, theme);
            return group;
        }
    };
    return std::visit(Presenter{this, existing, theme}, entry);
}

void PopoverView::pressQuit(const std::string& id) {
    auto it = drawnFindings_.find(id);
    if (it == drawnFindings_.end()) {
        return;
    }
    CulpritFinding finding = it->second;
    bool force = state_.quitting.press(finding);
    engine_->quitApp(finding, force);
    redrawNow(); // "Force Quit" shows at once, before any scan
}

void PopoverView::pressCopy() {
    engine_->copyReport();
    state_.copied = true;
    redrawNow();
    // Each click schedules its own reset; none is ever cancelled.
    mainQueue_->postAfter(FooterModel::copiedSeconds, [view = QPointer<PopoverView>(this)] {
        if (view) {
            view->state_.copied = false;
            view->redrawNow();
        }
    });
}

void PopoverView::updateScrollHeight() {
    // Layouts learn about changed children through posted events; take them now so that the height
    // below is measured on the content as it is, not as it was.
    for (int round = 0; round < 4; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
    scrollLayout_->activate();
    int contentWidth = fixedWidth - 2 * padding;
    int wanted = scrollContent_->heightForWidth(contentWidth);
    if (wanted < 0) {
        wanted = scrollContent_->sizeHint().height();
    }
    int height = std::min(wanted, scrollMaxHeight);
    // Decided here, not by the scroll area: its "as needed" rule measures the content at the width left
    // beside a scroll bar that is already showing, and then keeps the bar for content that fits.
    auto policy = wanted > scrollMaxHeight ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    if (scroll_->verticalScrollBarPolicy() != policy) {
        scroll_->setVerticalScrollBarPolicy(policy);
        scrollLayout_->setContentsMargins(0, 0, policy == Qt::ScrollBarAlwaysOn ? scrollGap : 0, 0);
    }
    if (scroll_->height() != height || scroll_->minimumHeight() != height) {
        scroll_->setFixedHeight(height);
    }
    int innerWidth = policy == Qt::ScrollBarAlwaysOn ? contentWidth - scrollBarWidth : contentWidth;
    int innerHeight = scrollContent_->heightForWidth(innerWidth);
    QSize contentSize(innerWidth, std::max(innerHeight < 0 ? wanted : innerHeight, height));
    if (scrollContent_->size() != contentSize) {
        scrollContent_->resize(contentSize);
    }
    if (auto* l = layout()) {
        l->activate();
    }
    if (onPreferredSizeChanged) {
        onPreferredSizeChanged();
    }
}

void PopoverView::styleScrollBar(const Theme& theme) {
    // A slim indicator in the manner of overlay scroll bars, instead of the style's arrows and trough.
    QColor handle = theme.primaryAt(0.28);
    QString sheet =
        QString("QScrollBar:vertical { background: transparent; width: %1px; margin: 1px 0; }"
                "QScrollBar::handle:vertical { background: rgba(%2, %3, %4, %5); border-radius: 3px;"
                " min-height: 28px; margin: 0 1px; }"
                "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; border: none;"
                " background: none; }"
                "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }")
            .arg(scrollBarWidth)
            .arg(handle.red())
            .arg(handle.green())
            .arg(handle.blue())
            .arg(handle.alpha());
    if (scroll_->verticalScrollBar()->styleSheet() != sheet) {
        scroll_->verticalScrollBar()->setStyleSheet(sheet);
    }
}

void PopoverView::updateTabOrder() {
    std::vector<QWidget*> chain{header_->refreshButton()};
    for (const auto& key : order_) {
        QWidget* entry = entries_.at(key);
        if (auto* card = dynamic_cast<FindingCard*>(entry)) {
            chain.insert(chain.end(), {card->quitButton(), card->finderButton(), card->muteButton()});
        } else if (auto* group = dynamic_cast<DisclosureGroup*>(entry)) {
            chain.push_back(group->header());
            for (auto* button : group->findChildren<ActionButton*>()) {
                chain.push_back(button);
            }
        }
    }
    chain.insert(chain.end(), {footer_->quietCheckBox(), footer_->launchCheckBox(), footer_->unmuteButton(),
                               footer_->copyButton(), footer_->quitButton()});
    for (std::size_t i = 1; i < chain.size(); ++i) {
        QWidget::setTabOrder(chain[i - 1], chain[i]);
    }
}

template <typename T> T* PopoverView::entryAs(const std::string& key) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : dynamic_cast<T*>(it->second);
}

FindingCard* PopoverView::findingCard(const std::string& id) const {
    return entryAs<FindingCard>("finding:" + id);
}

DisplayIssueCard* PopoverView::displayIssueCard(const std::string& id) const {
    return entryAs<DisplayIssueCard>("display:" + id);
}

StandbyGroup* PopoverView::standbyGroup() const {
    return entryAs<StandbyGroup>("standby");
}

TipsGroup* PopoverView::tipsGroup() const {
    return entryAs<TipsGroup>("tips");
}

std::vector<QWidget*> PopoverView::scrollEntries() const {
    std::vector<QWidget*> out;
    for (int i = 0; i < scrollLayout_->count(); ++i) {
        if (QWidget* w = scrollLayout_->itemAt(i)->widget()) {
            out.push_back(w);
        }
    }
    return out;
}

} // namespace framewell
