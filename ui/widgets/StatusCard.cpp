/*
 * Draws a severity-tinted card from a model: a dot beside the headline, the subtext, an optional
 * activity row and optional notes. The constructor builds every widget once, and present only
 * recolours, refills, shows or hides them. One tint drives the panel's fill and outline, the dot
 * and the activity row's ink.
 */
#include "StatusCard.h"

#include "SymbolImage.h"
#include "TextLabel.h"
#include "Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace framewell {

namespace {

constexpr int dotSize = 9;

QPixmap dotImage(const QColor& colour, qreal dpr) {
    // The pixmap is allocated in device pixels but painted in logical ones: at a ratio of 2 it
    // holds 18 x 18 pixels, while the ellipse is still drawn as 9 x 9. Without the ratio set on
    // it, the dot would fill only a quarter of the image.
    QPixmap pixmap(QSize(dotSize, dotSize) * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(0, 0, dotSize, dotSize));
    return pixmap;
}

} // namespace

StatusCard::StatusCard(QWidget* parent)
    : RoundedPanel(11, parent), dot_(new QLabel(this)),
      headline_(
          new TextLabel(Theme::text(14, QFont::DemiBold), palette().color(QPalette::WindowText), true, this)),
      subtext_(new TextLabel(Theme::caption(), palette().color(QPalette::WindowText), true, this)),
      activityRow_(new QWidget(this)), activityIcon_(new QLabel(activityRow_)),
      activityText_(new TextLabel(Theme::caption2(QFont::Medium), palette().color(QPalette::WindowText), true,
                                  activityRow_)),
      notes_(new TextLabel(Theme::caption2(), palette().color(QPalette::WindowText), true, this)),
      activityIconSize_(Theme::scaled(11)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(6);

    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    dot_->setFixedSize(dotSize, dotSize);
    top->addWidget(dot_, 0, Qt::AlignVCenter);
    top->addWidget(headline_, 1, Qt::AlignVCenter);
    layout->addLayout(top);
    layout->addWidget(subtext_);

    auto* activity = new QHBoxLayout(activityRow_);
    activity->setContentsMargins(0, 2, 0, 0);
    activity->setSpacing(6);
    // The icon's size is fixed at construction from the application font; present renders the
    // symbol at this same size, so the two must stay equal.
    activityIcon_->setFixedSize(activityIconSize_, activityIconSize_);
    activity->addWidget(activityIcon_, 0, Qt::AlignVCenter);
    activity->addWidget(activityText_, 0, Qt::AlignVCenter);
    activity->addStretch(1);
    layout->addWidget(activityRow_);
    // Hidden until a model brings activity, as the notes are until there are some; a hidden widget
    // takes no room in the layout.
    activityRow_->setVisible(false);
    layout->addWidget(notes_);
    notes_->setVisible(false);
}

void StatusCard::present(const StatusCardModel& model, const Theme& theme) {
    QColor tint = theme.tint(model.tint);
    // Must come before the activity row is coloured, since its ink is chosen for contrast against
    // fill(), the translucent colour set here.
    setColours(Theme::withOpacity(tint, 0.11), Theme::withOpacity(tint, 0.32));
    dot_->setPixmap(dotImage(tint, devicePixelRatioF()));
    headline_->setColour(theme.primary());
    headline_->setText(model.headline);
    subtext_->setColour(theme.secondary());
    subtext_->setText(model.subtext);

    // Visibility follows the model both ways, so a row shown earlier disappears once the activity
    // ends; its old text stays in the hidden label.
    activityRow_->setVisible(model.captureActivity.has_value());
    if (model.captureActivity) {
        // The severity colour, deepened where it would fade into its own tint (yellow on a light card).
        QColor ink = theme.legibleOn(tint, fill());
        activityIcon_->setPixmap(
            SymbolImage::render(StatusCardModel::captureSymbol, activityIconSize_, ink, devicePixelRatioF()));
        activityText_->setColour(ink);
        activityText_->setText(*model.captureActivity);
    }

    std::string notes;
    // Breaks go only between notes: "a" and "b" become "a\nb", with none before the first. No
    // notes give an empty string, which hides the label.
    for (const std::string& note : model.notes) {
        notes += (notes.empty() ? "" : "\n") + note;
    }
    notes_->setVisible(!notes.empty());
    notes_->setColour(theme.secondary());
    notes_->setText(notes);
}

} // namespace framewell
