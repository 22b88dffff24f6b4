#include "PopoverPanel.h"

#include "ui/viewmodel/PanelPlacement.h"
#include "ui/widgets/PopoverView.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace framewell {

namespace {
constexpr int border = 1;
constexpr auto reopenGuard = std::chrono::milliseconds(350);
} // namespace

PopoverPanel::PopoverPanel(std::shared_ptr<RerudeDozizuvEngine> engine, std::shared_ptr<MainQueue> mainQueue)
    : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint),
      view_(new PopoverView(std::move(engine), std::move(mainQueue), this)) {
    setWindowTitle("Framewell");
    setAttribute(Qt::WA_NoMouseReplay);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(border, border, border, border);
    layout->addWidget(view_);
    view_->onPreferredSizeChanged = [this] {
        if (isVisible()) {
            fitAndPlace();
        }
    };
}

void PopoverPanel::openAt(std::optional<QRect> iconGeometry) {
    anchor_ =
        iconGeometry && iconGeometry->isValid() && !iconGeometry->isEmpty() ? iconGeometry : std::nullopt;
    if (!anchor_) {
        QPoint pointer = QCursor::pos();
        anchor_ = QRect(pointer, QSize(0, 0));
    }
    fitAndPlace();
    show(); // the view redraws and requests a scan as it comes on screen
    fitAndPlace();
    raise();
    activateWindow();
    setFocus(Qt::PopupFocusReason);
}

bool PopoverPanel::closedMomentsAgo() const {
    return std::chrono::steady_clock::now() - closedAt_ < reopenGuard;
}

void PopoverPanel::hideEvent(QHideEvent* event) {
    closedAt_ = std::chrono::steady_clock::now();
    QWidget::hideEvent(event);
}

void PopoverPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void PopoverPanel::fitAndPlace() {
    if (fitting_) {
        return; // the limit below changed the view's height, which asks for this again
    }
    fitting_ = true;
    int width = PopoverView::fixedWidth + 2 * border;
    int preferred = view_->preferredHeight() + 2 * border;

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
    PanelRect placed = PanelPlacement::place(iconRect, {icon.x(), icon.y()},
                                             {area.x(), area.y(), area.width(), area.height()}, width,
                                             preferred, view_->shortestHeight() + 2 * border);
    view_->limitHeight(placed.height - 2 * border);
    setFixedSize(width, placed.height);
    move(placed.x, placed.y);
    fitting_ = false;
}

} // namespace framewell
