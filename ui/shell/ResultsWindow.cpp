#include "ResultsWindow.h"

#include "ui/widgets/PopoverView.h"

#include <algorithm>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace framewell {

ResultsWindow::ResultsWindow(std::shared_ptr<RerudeDozizuvEngine> engine,
                             std::shared_ptr<MainQueue> mainQueue)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint),
      view_(new PopoverView(std::move(engine), std::move(mainQueue), this)) {
    setWindowTitle("Framewell");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_, 0, Qt::AlignCenter);
    // The view decides its own width; the window adds no margin around it.
    setFixedSize(PopoverView::fixedWidth, contentHeight);
    view_->limitHeight(contentHeight);
}

void ResultsWindow::fitInto(const QRect& area) {
    int frame = frameGeometry().height() - geometry().height();
    int room = area.height() - (frame > 0 ? frame : frameAllowance);
    int height = std::min(std::max(room, view_->shortestHeight()), contentHeight);
    setFixedSize(PopoverView::fixedWidth, height);
    view_->limitHeight(height);
}

void ResultsWindow::centreOnScreen() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        return;
    }
    QRect area = screen->availableGeometry();
    fitInto(area);
    QRect frame = frameGeometry();
    move(area.center() - QPoint(frame.width() / 2, frame.height() / 2) +
         (geometry().topLeft() - frame.topLeft()));
}

} // namespace framewell
