#include "PopoverPanel.h"

#include "engine/FramewellEngine.h"
#include "ui/viewmodel/PanelPlacement.h"
#include "ui/widgets/PopoverView.h"

#include <algorithm>
#include <limits>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>

namespace framewell {

namespace {
constexpr int border = 1;
constexpr auto reopenGuard = std::chrono::milliseconds(350);
// A host that names only the point of the click: the icon around it is at most this wide.
constexpr int iconExtent = 32;
constexpr Qt::WindowFlags anchoredFlags = Qt::Popup | Qt::FramelessWindowHint;
constexpr Qt::WindowFlags placedFlags =
    Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
} // namespace

PopoverPanel::PopoverPanel(std::shared_ptr<FramewellEngine> engine, std::shared_ptr<MainQueue> mainQueue)
    : QWidget(nullptr, anchoredFlags), engine_(engine),
      view_(new PopoverView(std::move(engine), std::move(mainQueue), this)) {
    setWindowTitle("Framewell");
    setAttribute(Qt::WA_NoMouseReplay);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(border, border, border, border);
    layout->addWidget(view_);
    // Escape closes the panel from whichever control has the focus (a window, unlike a popup, would not
    // close by itself).
    auto* escape = new QShortcut(QKeySequence::Cancel, this, [this] { hide(); });
    escape->setContext(Qt::WindowShortcut);
    view_->onPreferredSizeChanged = [this] {
        if (isVisible()) {
            fitAndPlace();
        }
    };
}

void PopoverPanel::openAt(std::optional<QRect> iconGeometry, bool followsPointer) {
    anchor_ =
        iconGeometry && iconGeometry->isValid() && !iconGeometry->isEmpty() ? iconGeometry : std::nullopt;
    icon_ = anchor_;
    closedByIconAt_.reset();
    setPlaced(!anchor_ && !followsPointer);
    if (!anchor_ && !placed_) {
        QPoint pointer = QCursor::pos();
        anchor_ = QRect(pointer, QSize(0, 0));
    }
    activeSinceShown_ = false;
    fitAndPlace();
    show(); // the view redraws and requests a scan as it comes on screen
    fitAndPlace();
    raise();
    activateWindow();
    setFocus(placed_ ? Qt::ActiveWindowFocusReason : Qt::PopupFocusReason);
}

void PopoverPanel::setPlaced(bool placed) {
    if (placed == placed_ && windowHandle()) {
        return;
    }
    placed_ = placed;
    // New flags make a new native window; the window system then places a placed one afresh.
    setWindowFlags(placed ? placedFlags : anchoredFlags);
    int margin = placed ? 0 : border;
    layout()->setContentsMargins(margin, margin, margin, margin);
}

void PopoverPanel::closeFromIcon() {
    hide();
    closedByIconAt_ = std::chrono::steady_clock::now();
}

bool PopoverPanel::closedByIconMomentsAgo() const {
    return closedByIconAt_ && std::chrono::steady_clock::now() - *closedByIconAt_ < reopenGuard;
}

bool PopoverPanel::isOnIcon(QPoint global) const {
    if (!icon_) {
        return false;
    }
    QRect icon = *icon_;
    if (icon.width() < iconExtent && icon.height() < iconExtent) {
        icon = QRect(icon.center() - QPoint(iconExtent / 2, iconExtent / 2), QSize(iconExtent, iconExtent));
    }
    return icon.contains(global);
}

void PopoverPanel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (!placed_ || event->type() != QEvent::ActivationChange) {
        return;
    }
    // Another window took the focus: the panel goes, as a popup would. Only once it had the focus, so
    // that a window system that hands it over late does not close it as it opens.
    // Not on Wayland, where Qt takes the keyboard's focus for the window's: a keyboard that the seat
    // gains (an on-screen keyboard, a typing tool) leaves Qt believing the window inactive while the
    // compositor still has it in front. There the panel stays until Escape, its close button or the icon.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        return;
    }
    if (isActiveWindow()) {
        activeSinceShown_ = true;
    } else if (activeSinceShown_ && isVisible()) {
        hide();
    }
}

void PopoverPanel::mousePressEvent(QMouseEvent* event) {
    // A popup gets every press while it is open; one outside it closes it (QWidget's own handler).
    const bool outside = !rect().contains(event->position().toPoint());
    const bool onIcon = outside && !placed_ && isOnIcon(event->globalPosition().toPoint());
    QWidget::mousePressEvent(event);
    if (onIcon && !isVisible()) {
        closedByIconAt_ = std::chrono::steady_clock::now();
    }
}

void PopoverPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    if (!placed_) {
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void PopoverPanel::fitAndPlace() {
    if (fitting_) {
        return; // the limit below changed the view's height, which asks for this again
    }
    fitting_ = true;
    int margins = placed_ ? 0 : 2 * border;
    int width = PopoverView::fixedWidth + margins;
    int preferred = view_->preferredHeight() + margins;
    int shortest = view_->shortestHeight() + margins;

    if (placed_) {
        std::vector<int> heights;
        for (QScreen* screen : QGuiApplication::screens()) {
            heights.push_back(screen->availableGeometry().height());
        }
        // The window system keeps a placed window's top left corner as it changes size, and Wayland never
        // tells a client where its window is: a panel that grew past the height it was placed with (a
        // scan's new card) would run off the bottom of the screen. It stays within that height until it
        // closes, scrolling what more there is; opened before the first scan, it takes all the room it
        // may need.
        if (engine_->snapshotAnswers() == 0 && !heights.empty()) {
            preferred = std::numeric_limits<int>::max() / 2;
        }
        int height = PanelPlacement::placedHeight(heights, preferred, shortest);
        if (isVisible()) {
            height = std::min(height, placedWith_);
        } else {
            placedWith_ = height;
        }
        view_->limitHeight(height);
        setFixedSize(width, height);
        fitting_ = false;
        return; // where is the window system's choice
    }

    QRect icon = anchor_.value_or(QRect());
    QScreen* screen = QGuiApplication::screenAt(icon.center());
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
    QRect area = screen ? screen->availableGeometry() : QRect(0, 0, width, preferred);
    std::optional<PanelRect> iconRect;
    if (!icon.isEmpty()) {
        iconRect = PanelRect{icon.x(), icon.y(), icon.width(), icon.height()};
    }
    PanelRect placed =
        PanelPlacement::place(iconRect, {icon.x(), icon.y()},
                              {area.x(), area.y(), area.width(), area.height()}, width, preferred, shortest);
    view_->limitHeight(placed.height - margins);
    setFixedSize(width, placed.height);
    move(placed.x, placed.y);
    fitting_ = false;
}

} // namespace framewell
