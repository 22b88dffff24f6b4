#include "PopoverView.h"

#include "ActionButton.h"
#include "FindingsArea.h"
#include "FooterControls.h"
#include "HeaderBar.h"
#include "MutedGroup.h"
#include "RecentChangesGroup.h"
#include "StandbyGroup.h"
#include "StatusCard.h"
#include "Theme.h"
#include "TipsGroup.h"
#include "ui/viewmodel/RecentChangesModel.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QShowEvent>
#include <QVBoxLayout>

namespace framewell {

namespace {

bool redrawsFor(EngineProperty property) {
    // isScanning and the reveal change nothing the popover shows.
    return property != EngineProperty::isScanning && property != EngineProperty::temporarilyRevealed;
}

} // namespace

PopoverView::PopoverView(std::shared_ptr<FramewellEngine> engine, std::shared_ptr<MainQueue> mainQueue,
                         QWidget* parent)
    : QWidget(parent), engine_(std::move(engine)), mainQueue_(std::move(mainQueue)),
      redraw_(mainQueue_,
              [this] {
                  if (isVisible()) {
                      redrawNow();
                  }
              }),
      header_(new HeaderBar(this)), status_(new StatusCard(this)),
      findings_(new FindingsArea(fixedWidth - 2 * padding, this)), divider_(new QWidget(this)),
      footer_(new FooterControls(this)) {
    static_assert(scrollMaxHeight == FindingsArea::maxHeight);
    static_assert(padding > FindingsArea::barGap + FindingsArea::barWidth,
                  "the indicator stands in the padding");
    setFixedWidth(fixedWidth);
    onQuitApplication = [] { QCoreApplication::quit(); };

    // 12 between the pieces, and 14 around them, measured from what is drawn: the taller hit areas of
    // the refresh button and of the footer's controls take part of the space around them.
    auto* layout = new QVBoxLayout(this);
    int headerSlack = header_->slack();
    int footerSlack = footer_->slack();
    layout->setContentsMargins(padding, padding - headerSlack, padding, padding - footerSlack);
    layout->setSpacing(0);
    layout->addWidget(header_);
    layout->addSpacing(spacing - headerSlack);
    layout->addWidget(status_);
    layout->addSpacing(spacing);
    layout->addWidget(findings_);
    layout->addSpacing(spacing);
    divider_->setFixedHeight(1); // only holds the place: paintEvent draws the line
    layout->addWidget(divider_);
    layout->addSpacing(spacing - footerSlack);
    layout->addWidget(footer_);

    header_->onRefresh = [this] { engine_->refresh(); };

    findings_->onQuit = [this](const std::string& id) { pressQuit(id); };
    findings_->onReveal = [this](const std::string& id) {
        if (const CulpritFinding* finding = drawnFinding(id)) {
            engine_->revealInFileManager(*finding);
        }
    };
    findings_->onMute = [this](const std::string& id) {
        if (const CulpritFinding* finding = drawnFinding(id)) {
            engine_->toggleMute(finding->name);
        }
    };
    findings_->onStandbyQuit = [this](const std::string& id) { pressQuit(id); };
    // A group opens or closes in the view's state, and the redraw shows it; one the user opens is scrolled
    // into sight (the recent changes sit at the bottom of the list).
    auto disclosure = [this](bool PopoverViewState::*open, std::function<QWidget*()> group) {
        return [this, open, group](bool expanded) {
            state_.*open = expanded;
            redrawNow();
            if (expanded) {
                findings_->reveal(group());
            }
        };
    };
    findings_->onStandbyToggled =
        disclosure(&PopoverViewState::showStandby, [this] { return standbyGroup(); });
    findings_->onTipsToggled = disclosure(&PopoverViewState::showBrowserTips, [this] { return tipsGroup(); });
    findings_->onRecentChangesToggled =
        disclosure(&PopoverViewState::showRecentChanges, [this] { return recentChangesGroup(); });
    findings_->onMutedToggled = disclosure(&PopoverViewState::showMuted, [this] { return mutedGroup(); });
    findings_->onUnmute = [this](const std::string& name) { engine_->unmute(name); };
    findings_->onHeightChanged = [this] {
        if (auto* l = this->layout()) {
            l->activate();
        }
        // A redraw tells its host once, at its end: halfway the view is part old, part new.
        if (onPreferredSizeChanged && !presenting_) {
            onPreferredSizeChanged();
        }
    };

    footer_->onQuietToggled = [this](bool on) { engine_->setQuietWhenClear(on); };
    footer_->onLaunchToggled = [this](bool on) {
        engine_->setLaunchAtLogin(on);
        redrawNow(); // the checkbox shows the service's real state, not the click
    };
    footer_->onUnmute = [this] {
        engine_->setMutedNames({});
        engine_->refresh();
    };
    footer_->onCopy = [this] { copyReport(); };
    footer_->onQuit = [this] {
        if (onQuitApplication) {
            onQuitApplication();
        }
    };

    observation_ = engine_->observeWillChange([this](EngineProperty property) {
        if (redrawsFor(property)) {
            redraw_.request();
        }
    });
    redrawNow();
}

PopoverView::~PopoverView() {
    observation_.reset();
}

void PopoverView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous()) {
        return;
    }
    engine_->refresh();
    state_.appeared();
    redrawNow();
    findings_->scrollToTop(); // every appearance starts at the top, like the reopened tips group
}

void PopoverView::paintEvent(QPaintEvent*) {
    // A widget one pixel high vanishes at fractional scale factors wherever its edges fall between
    // device pixels; a cosmetic line always takes one device pixel.
    QRect slot = divider_->geometry();
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::Mid), 0));
    painter.drawLine(QPointF(slot.left(), slot.top() + 0.5), QPointF(slot.right() + 1, slot.top() + 0.5));
}

void PopoverView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        redraw_.request();
    }
}

void PopoverView::redrawNow() {
    const DiagnosticSnapshot& snapshot = engine_->snapshot();
    state_.quitting.follow(snapshot, engine_->snapshotAnswers());
    PopoverModel model = PopoverModel::from(
        snapshot, state_,
        PopoverSettings{
            .quietWhenClear = engine_->quietWhenClear(),
            .launchAtLogin = engine_->launchAtLogin(),
            .mutedNames = engine_->mutedNamesInOrder(),
        },
        state_.showRecentChanges ? recentChangeRows(engine_->recentChanges(), engine_->dateFormatter(),
                                                    InterfaceWords::of(snapshot.platform))
                                 : std::vector<RecentChangeRow>{});
    drawnFindings_.clear();
    for (const auto* list : {&snapshot.activeFindings, &snapshot.standbyFindings}) {
        for (const auto& finding : *list) {
            drawnFindings_.emplace(finding.id, finding);
        }
    }

    Theme theme(palette());
    presenting_ = true;
    header_->present(model.header, theme);
    status_->present(model.status, theme);
    findings_->present(model.entries, theme);
    footer_->present(model.footer, theme);
    applyHeightLimit(); // the status card may have grown or shrunk
    presenting_ = false;
    updateTabOrder();
    if (onPreferredSizeChanged) {
        onPreferredSizeChanged();
    }
}

void PopoverView::fillHost() {
    setMinimumWidth(fixedWidth);
    setMaximumWidth(QWIDGETSIZE_MAX);
    findings_->fillHost();
}

int PopoverView::chromeHeight() const {
    int whole = heightForWidth(std::max(width(), fixedWidth));
    if (whole < 0) {
        whole = sizeHint().height();
    }
    return whole - findings_->minimumHeight(); // the area's fixed height
}

int PopoverView::preferredHeight() const {
    return chromeHeight() + findings_->naturalHeight();
}

int PopoverView::shortestHeight() const {
    return chromeHeight() + std::min(findings_->naturalHeight(), FindingsArea::minimumShown);
}

void PopoverView::limitHeight(std::optional<int> height) {
    heightLimit_ = height;
    applyHeightLimit();
}

void PopoverView::applyHeightLimit() {
    findings_->setHeightLimit(heightLimit_ ? std::optional<int>(*heightLimit_ - chromeHeight())
                                           : std::nullopt);
}

const CulpritFinding* PopoverView::drawnFinding(const std::string& id) const {
    auto it = drawnFindings_.find(id);
    return it == drawnFindings_.end() ? nullptr : &it->second;
}

void PopoverView::pressQuit(const std::string& id) {
    const CulpritFinding* drawn = drawnFinding(id);
    if (!drawn) {
        return;
    }
    CulpritFinding finding = *drawn;
    std::optional<bool> force = state_.quitting.press(finding);
    if (!force) {
        return; // under way: the button is disabled, but a press may have been on its way
    }
    engine_->quitApp(finding, *force);
    redrawNow(); // the quit under way shows at once
    // The engine gives the app this long, then asks for the scan that tells; this step is posted after
    // the engine's, with the same delay, so it runs after that request.
    mainQueue_->postAfter(FramewellEngine::refreshAfterQuitSeconds, [view = QPointer<PopoverView>(this), id] {
        if (view) {
            view->state_.quitting.awaitScan(id, view->engine_->latestRequest());
        }
    });
}

void PopoverView::scanAgain() {
    engine_->refresh();
}

void PopoverView::copyReport() {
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

void PopoverView::updateTabOrder() {
    std::vector<QWidget*> chain{header_->refreshButton()};
    for (QWidget* widget : findings_->focusChain()) {
        chain.push_back(widget);
    }
    chain.insert(chain.end(), {footer_->quietCheckBox(), footer_->launchCheckBox(), footer_->unmuteButton(),
                               footer_->copyButton(), footer_->quitButton()});
    for (std::size_t i = 1; i < chain.size(); ++i) {
        QWidget::setTabOrder(chain[i - 1], chain[i]);
    }
}

QScrollArea* PopoverView::scrollArea() const {
    return findings_;
}

FindingCard* PopoverView::findingCard(const std::string& id) const {
    return findings_->findingCard(id);
}

DisplayIssueCard* PopoverView::displayIssueCard(const std::string& id) const {
    return findings_->displayIssueCard(id);
}

StandbyGroup* PopoverView::standbyGroup() const {
    return findings_->standbyGroup();
}

MutedGroup* PopoverView::mutedGroup() const {
    return findings_->mutedGroup();
}

TipsGroup* PopoverView::tipsGroup() const {
    return findings_->tipsGroup();
}

RecentChangesGroup* PopoverView::recentChangesGroup() const {
    return findings_->recentChangesGroup();
}

std::vector<QWidget*> PopoverView::scrollEntries() const {
    return findings_->entries();
}

} // namespace framewell
