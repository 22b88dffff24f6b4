/*
 * Sizes a top-level window around one PopoverView and works out whether its current size came from
 * this code or from the user. Sizes the code sets go through asking() first, so both resizeEvent()
 * and followContent() can tell them from foreign ones. Once a foreign size is seen, sizedByUser_
 * stays true and the content no longer drives the height, though the minimum size still follows
 * it. fitInto() stores the screen area that later content changes are capped to.
 */
#include "ResultsWindow.h"

#include "engine/FramewellEngine.h"
#include "ui/widgets/PopoverView.h"

#include <algorithm>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>

namespace framewell {

ResultsWindow::ResultsWindow(std::shared_ptr<FramewellEngine> engine, std::shared_ptr<MainQueue> mainQueue)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint),
      view_(new PopoverView(std::move(engine), std::move(mainQueue), this)) {
    setWindowTitle("Framewell");
    auto* layout = new QVBoxLayout(this);
    // With no margins the window's size equals the view's, so followContent() can use the view's
    // heights unchanged.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    view_->fillHost();
    view_->onPreferredSizeChanged = [this] { followContent(); };
    installShortcuts();
    // The area is still unset here, so this first size is not capped to a screen.
    followContent();
}

void ResultsWindow::installShortcuts() {
    // The platform's keys where Qt knows them (on a Mac Ctrl stands for ⌘); Refresh is F5 on some Linux
    // desktops and Ctrl+R on others, so both work.
    auto add = [this](QList<QKeySequence> keys, std::function<void()> action) {
        auto* shortcut = new QShortcut(this);
        shortcut->setKeys(keys);
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, this, std::move(action));
    };
    auto with = [](QKeySequence::StandardKey key, QKeySequence also) {
        QList<QKeySequence> keys = QKeySequence::keyBindings(key);
        if (!keys.contains(also)) {
            keys.append(also);
        }
        return keys;
    };
    add(with(QKeySequence::Copy, QKeySequence(Qt::CTRL | Qt::Key_C)), [this] { view_->copyReport(); });
    add(with(QKeySequence::Refresh, QKeySequence(Qt::CTRL | Qt::Key_R)), [this] { view_->scanAgain(); });
    QList<QKeySequence> close = with(QKeySequence::Close, QKeySequence(Qt::CTRL | Qt::Key_W));
    for (const QKeySequence& cancel : with(QKeySequence::Cancel, QKeySequence(Qt::Key_Escape))) {
        close.append(cancel);
    }
    add(close, [this] { this->close(); });
    // The callback is looked up at each key press, so it may be assigned after construction; while
    // it is unset the key does nothing.
    add(with(QKeySequence::Quit, QKeySequence(Qt::CTRL | Qt::Key_Q)), [this] {
        if (view_->onQuitApplication) {
            view_->onQuitApplication();
        }
    });
}

// Call this before the resize it announces, since Qt can deliver the resize event from within
// resize(). The last four sizes are kept because events may arrive late, after newer requests.
void ResultsWindow::asking(QSize size) {
    asked_.push_back(size);
    if (asked_.size() > 4) {
        asked_.erase(asked_.begin());
    }
}

// Until followContent() has chosen a size once, the size Qt gave the new widget must not count as
// the user's.
bool ResultsWindow::sizeIsTheUsers() const {
    return sizedOnce_ && std::find(asked_.begin(), asked_.end(), size()) == asked_.end();
}

void ResultsWindow::followContent() {
    // Also called while the window's layout handles a resize, before resizeEvent() has seen it.
    sizedByUser_ = sizedByUser_ || sizeIsTheUsers();
    int shortest = view_->shortestHeight();
    QSize least(PopoverView::fixedWidth, shortest);
    if (minimumSize() != least) {
        // For example, 300x200 under a minimum of 380x250 becomes 380x250, while 380x600 stays as
        // it is.
        asking(size().expandedTo(least)); // what Qt resizes a smaller window to
        setMinimumSize(least);
    }
    if (sizedByUser_) {
        return;
    }
    int height = view_->preferredHeight();
    if (area_) {
        int frame = frameGeometry().height() - geometry().height();
        // Without a frame yet the two geometries are equal, so the allowance applies: an area 720
        // high leaves 680, and a preferred height of 900 becomes 680.
        height = std::min(height, area_->height() - (frame > 0 ? frame : frameAllowance));
    }
    // The shortest height wins over the cap, so on a very low screen the window can be taller than
    // the area.
    QSize wanted(PopoverView::fixedWidth, std::max(height, shortest));
    sizedOnce_ = true;
    if (size() != wanted) {
        asking(wanted);
        resize(wanted);
    }
}

void ResultsWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A size we did not ask for is the user's (or the window manager's on the user's behalf).
    if (event->oldSize().isValid() &&
        std::find(asked_.begin(), asked_.end(), event->size()) == asked_.end()) {
        // The first resize event has no valid old size and is not judged.
        sizedByUser_ = true;
    }
}

void ResultsWindow::fitInto(const QRect& area) {
    area_ = area;
    if (sizedByUser_) {
        int frame = frameGeometry().height() - geometry().height();
        int room = area.height() - (frame > 0 ? frame : frameAllowance);
        // The user's height is only ever reduced here, and the width is kept.
        if (height() > room) {
            QSize fits(width(), std::max(room, view_->shortestHeight()));
            asking(fits);
            resize(fits);
        }
        return;
    }
    followContent();
}

void ResultsWindow::centreOnScreen() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        return;
    }
    QRect area = screen->availableGeometry();
    // Fitting comes first because the centring below uses the resulting frame size.
    fitInto(area);
    QRect frame = frameGeometry();
    move(area.center() - QPoint(frame.width() / 2, frame.height() / 2) +
         (geometry().topLeft() - frame.topLeft()));
}

} // namespace framewell
