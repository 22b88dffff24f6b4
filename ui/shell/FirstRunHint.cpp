/*
 * Builds a small frameless note with two buttons and places it near the tray icon. openAt() picks
 * a screen and an anchor from whatever position is known, lets PanelPlacement turn them into a
 * rectangle, and shows the note without activating it. Either button ends in answer(), which hides
 * the note and reports the choice through onAnswered.
 */
#include "FirstRunHint.h"

#include "ui/viewmodel/PanelPlacement.h"
#include "ui/widgets/Theme.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace framewell {

namespace {

constexpr int border = 1;

// Where the tray most likely is when nothing tells: the right end of the screen edge whose panel takes
// room from it (top by default).
QPoint likelyTrayCorner(const QScreen& screen) {
    // On a 1920x1080 screen with a 40-pixel panel at the bottom, full.bottom() is 1079 and
    // free.bottom() 1039 while the tops agree, so the result is (1911, 1039). Room taken at the
    // top, or at both ends, falls through to the top corner.
    QRect full = screen.geometry();
    QRect free = screen.availableGeometry();
    if (free.bottom() < full.bottom() && free.top() == full.top()) {
        return {free.right() - 8, free.bottom()};
    }
    return {free.right() - 8, free.top()};
}

} // namespace

FirstRunHint::FirstRunHint(const InterfaceWords& words)
    : QWidget(nullptr,
              Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus) {
    setWindowTitle(QString::fromUtf8(words.hintTitle.data(), static_cast<qsizetype>(words.hintTitle.size())));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedWidth(width);

    // The labels and buttons have the note as parent, which deletes them; keepShown_ and dismiss_
    // only point at them.
    auto* title = new QLabel(
        QString::fromUtf8(words.hintTitle.data(), static_cast<qsizetype>(words.hintTitle.size())), this);
    title->setFont(Theme::text(13, QFont::DemiBold));
    title->setWordWrap(true);
    auto* body = new QLabel(
        QString::fromUtf8(words.hintBody.data(), static_cast<qsizetype>(words.hintBody.size())), this);
    body->setFont(Theme::text(12));
    body->setWordWrap(true);
    keepShown_ = new QPushButton(
        QString::fromUtf8(words.hintKeepShown.data(), static_cast<qsizetype>(words.hintKeepShown.size())),
        this);
    dismiss_ = new QPushButton(
        QString::fromUtf8(words.hintDismiss.data(), static_cast<qsizetype>(words.hintDismiss.size())), this);
    dismiss_->setDefault(true);
    QObject::connect(keepShown_, &QPushButton::clicked, this, [this] { answer(true); });
    QObject::connect(dismiss_, &QPushButton::clicked, this, [this] { answer(false); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(keepShown_);
    buttons->addWidget(dismiss_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(8);
    layout->addWidget(title);
    layout->addWidget(body);
    layout->addLayout(buttons);
}

void FirstRunHint::openAt(std::optional<QRect> icon, std::optional<QPoint> point) {
    QScreen* screen = nullptr;
    if (icon) {
        screen = QGuiApplication::screenAt(icon->center());
    } else if (point) {
        screen = QGuiApplication::screenAt(*point);
    }
    // screenAt() finds nothing for a point outside every screen, so such a position also falls
    // back to the primary screen.
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
    adjustSize();
    int height = sizeHint().height();
    QRect area = screen ? screen->availableGeometry() : QRect(0, 0, width, height);
    QPoint anchor = point.value_or(screen ? likelyTrayCorner(*screen) : QPoint());
    std::optional<PanelRect> iconRect;
    if (icon) {
        iconRect = PanelRect{icon->x(), icon->y(), icon->width(), icon->height()};
    }
    PanelRect placed =
        PanelPlacement::place(iconRect, {anchor.x(), anchor.y()},
                              {area.x(), area.y(), area.width(), area.height()}, width, height, height);
    setFixedHeight(placed.height);
    move(placed.x, placed.y);
    show();
    raise();
}

void FirstRunHint::answer(bool keepShown) {
    // Hidden before the callback runs: FramewellTrayItem's handler calls updateNow(), whose
    // keepForHint() keeps the icon shown as long as the note is visible.
    hide();
    if (onAnswered) {
        onAnswered(keepShown);
    }
}

void FirstRunHint::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::Mid));
    // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle's size, so a
    // 320-wide note needs a 319-wide rectangle to keep them inside.
    painter.drawRect(rect().adjusted(0, 0, -border, -border));
}

} // namespace framewell
