#include "FramewellMenu.h"

#include "PopoverPanel.h"
#include "TrayIconPainter.h"
#include "ui/widgets/PopoverView.h"

namespace framewell {

FramewellMenu::FramewellMenu(std::shared_ptr<RerudeDozizuvEngine> engine, std::shared_ptr<MainQueue> mainQueue)
    : engine_(std::move(engine)), mainQueue_(std::move(mainQueue)) {
    QObject::connect(&tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Some hosts only report a context click for an item without a menu of its own.
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::Context) {
            togglePanel();
        }
    });
    observation_ = engine_->observeWillChange([this](EngineProperty property) {
        if (property == EngineProperty::snapshot || property == EngineProperty::quietWhenClear ||
            property == EngineProperty::temporarilyRevealed) {
            scheduleUpdate();
        }
    });
    updateNow();

    std::weak_ptr<void> alive = alive_;
    mainQueue_->postAfter(hostWaitSeconds, [this, alive] {
        if (alive.lock() && !QSystemTrayIcon::isSystemTrayAvailable() && onNoTrayHost) {
            onNoTrayHost();
        }
    });
}

FramewellMenu::~FramewellMenu() {
    observation_.reset();
}

void FramewellMenu::scheduleUpdate() {
    if (updatePending_) {
        return;
    }
    updatePending_ = true;
    std::weak_ptr<void> alive = alive_;
    mainQueue_->post([this, alive] {
        if (alive.lock()) {
            updatePending_ = false;
            updateNow();
        }
    });
}

void FramewellMenu::updateNow() {
    const DiagnosticSnapshot& snapshot = engine_->snapshot();
    MenuBarItemModel model = MenuBarItemModel::from(snapshot);
    if (shown_ != model) {
        // Only a changed picture is sent: every setIcon makes the host repaint the item.
        if (!shown_ || shown_->symbol != model.symbol || shown_->count != model.count) {
            tray_.setIcon(TrayIconPainter::icon(model));
        }
        tray_.setToolTip(QString::fromStdString(model.accessibleName));
        shown_ = model;
    }
    bool visible = MenuBarItemModel::isShown(engine_->quietWhenClear(), engine_->temporarilyRevealed(),
                                             snapshot.overall);
    if (tray_.isVisible() != visible) {
        tray_.setVisible(visible);
    }
}

void FramewellMenu::togglePanel() {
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
