#pragma once

#include <optional>
#include <QColor>
#include <QWidget>

namespace framewell {

// The background of a card or group: a fill and an optional outline on a continuous rounded rectangle,
// clipped to that same shape, so only the inner half of the outline shows, as the design draws it.
// Children are laid out by the layout the owner installs.
class RoundedPanel : public QWidget {
public:
    explicit RoundedPanel(qreal radius, QWidget* parent = nullptr);

    void setColours(const QColor& fill, std::optional<QColor> outline);
    QColor fill() const { return fill_; }
    std::optional<QColor> outline() const { return outline_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal radius_;
    QColor fill_;
    std::optional<QColor> outline_;
};

} // namespace framewell
