/*
 * Keeps a system tray icon in step with the engine and opens a panel from it. Changes in three
 * engine properties reach scheduleUpdate(), which posts one updateNow() to the main queue; that
 * reads the snapshot and sends the tray just what differs from what it last showed. Clicks go to
 * togglePanel(). Posted work holds a weak reference to alive_, because the queue can outlive this
 * object.
 */
#include "FramewellMenu.h"

#include "PopoverPanel.h"
#include "TrayIconPainter.h"
#include "ui/widgets/PopoverView.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

namespace framewell {

FramewellMenu::FramewellMenu(std::shared_ptr<RerudeDozizuvEngine> engine,
                             std::shared_ptr<MainQueue> mainQueue)
    : engine_(std::move(engine)), mainQueue_(std::move(mainQueue)) {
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
            scheduleUpdate();
        }
    });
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
            updateNow(); // docked by now: match the glyph to the panel
        }
    });
}

FramewellMenu::~FramewellMenu() {
    // Dropped first, so that no engine notification calls into an object whose members are being
    // destroyed.
    observation_.reset();
}

// Folds a burst into one update: of three changes before the queue runs, the first posts and the
// other two return at the flag. The flag is cleared before updateNow(), so a change reported
// during it can post again.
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
    // A hidden icon counts as having no geometry. The glyph colour is sampled while there is none
    // yet, and again only when a visible icon has moved or changed size, so a colour already found
    // survives hiding.
    QRect geometry = tray_.isVisible() ? tray_.geometry() : QRect();
    if (!glyph_.isValid() || (geometry.isValid() && geometry != sampledGeometry_)) {
        glyph_ = TrayIconPainter::glyphFor(sampleBackdrop(geometry));
        sampledGeometry_ = geometry;
    }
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

std::optional<QColor> FramewellMenu::sampleBackdrop(const QRect& geometry) const {
    if (geometry.isEmpty()) {
        return std::nullopt;
    }
    QScreen* screen = QGuiApplication::screenAt(geometry.center());
    if (!screen) {
        return std::nullopt;
    }
    // The grab counts from the screen's own corner: an icon at x = 3700 on a screen that starts at
    // 1920 is read at 1780.
    QRect local = geometry.translated(-screen->geometry().topLeft());
    QImage area = screen->grabWindow(0, local.x(), local.y(), local.width(), local.height()).toImage();
    if (area.isNull() || area.width() < 2 || area.height() < 2) {
        return std::nullopt;
    }
    // The corners lie outside the glyph, which keeps a margin on every side.
    double red = 0, green = 0, blue = 0;
    // Offsets use the image's own size, which can differ from the geometry on a scaled screen.
    // Each corner adds a quarter, so two white and two black ones give 0.5 per channel.
    for (QPoint corner : {QPoint(0, 0), QPoint(area.width() - 1, 0), QPoint(0, area.height() - 1),
                          QPoint(area.width() - 1, area.height() - 1)}) {
        QColor c = area.pixelColor(corner);
        red += c.redF() / 4;
        green += c.greenF() / 4;
        blue += c.blueF() / 4;
    }
    return QColor::fromRgbF(static_cast<float>(red), static_cast<float>(green), static_cast<float>(blue));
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
    // An icon without a known place passes nothing, which leaves the position to the panel.
    QRect geometry = tray_.geometry();
    panel_->openAt(geometry.isEmpty() ? std::nullopt : std::optional<QRect>(geometry));
}

} // namespace framewell
