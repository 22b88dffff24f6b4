#include "FramewellTrayItem.h"

#include "PopoverPanel.h"
#include "TrayIconPainter.h"
#include "ui/widgets/PopoverView.h"

namespace framewell {

FramewellTrayItem::FramewellTrayItem(std::shared_ptr<RerudeDozizuvEngine> engine,
                                     std::shared_ptr<MainQueue> mainQueue,
                                     std::unique_ptr<TrayAppearance> appearance)
    : engine_(std::move(engine)), mainQueue_(std::move(mainQueue)),
      update_(mainQueue_, [this] { updateNow(); }), appearance_(std::move(appearance)) {
    QObject::connect(&tray_, &QSystemTrayIcon::activated, this,
                     [this](QSystemTrayIcon::ActivationReason reason) {
                         // Some hosts only report a context click for an item without a menu of its own.
                         if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::Context) {
                             togglePanel();
                         }
                     });
    observation_ = engine_->observeWillChange([this](EngineProperty property) {
        if (property == EngineProperty::snapshot || property == EngineProperty::quietWhenClear ||
            property == EngineProperty::temporarilyRevealed) {
            update_.request();
        }
    });
    if (appearance_) {
        appearance_->onChanged = [this] {
            chooseGlyph();
            updateNow();
        };
    }
    chooseGlyph(); // before the first picture: no host draws a glyph that vanishes in its panel
    updateNow();

    std::weak_ptr<void> alive = alive_;
    mainQueue_->postAfter(hostWaitSeconds, [this, alive] {
        if (!alive.lock()) {
            return;
        }
        if (!QSystemTrayIcon::isSystemTrayAvailable()) {
            if (onNoTrayHost) {
                onNoTrayHost();
            }
        } else {
            // Docked by now: the host is read again, in case it could not be when the icon was drawn.
            chooseGlyph();
            updateNow();
        }
    });
}

FramewellTrayItem::~FramewellTrayItem() {
    observation_.reset();
}

void FramewellTrayItem::updateNow() {
    const DiagnosticSnapshot& snapshot = engine_->snapshot();
    MenuBarItemModel model = MenuBarItemModel::from(snapshot);
    // Only a changed picture is sent: every setIcon makes the host repaint the item.
    if (!shown_ || shown_->symbol != model.symbol || shown_->count != model.count || shownGlyph_ != glyph_) {
        tray_.setIcon(TrayIconPainter::icon(model, glyph_));
        shownGlyph_ = glyph_;
    }
    if (!shown_ || shown_->accessibleName != model.accessibleName) {
        tray_.setToolTip(QString::fromStdString(model.accessibleName));
    }
    shown_ = model;
    bool visible = MenuBarItemModel::isShown(engine_->quietWhenClear(), engine_->temporarilyRevealed(),
                                             snapshot.overall);
    if (tray_.isVisible() != visible) {
        tray_.setVisible(visible);
    }
}

void FramewellTrayItem::chooseGlyph() {
    std::optional<QColor> told = appearance_ ? appearance_->glyphColour() : std::nullopt;
    glyph_ = told ? *told : TrayIconPainter::glyphFor(std::nullopt);
}

void FramewellTrayItem::togglePanel() {
    if (!panel_) {
        panel_ = std::make_unique<PopoverPanel>(engine_, mainQueue_);
        panel_->view()->onQuitApplication = [this] {
            if (onQuitApplication) {
                onQuitApplication();
            }
        };
    }
    if (panel_->isVisible()) {
        panel_->hide();
        return;
    }
    if (panel_->closedMomentsAgo()) {
        return; // the click that closed it
    }
    QRect geometry = tray_.geometry();
    panel_->openAt(geometry.isEmpty() ? std::nullopt : std::optional<QRect>(geometry));
}

} // namespace framewell
