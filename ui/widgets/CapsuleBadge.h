#pragma once

#include <QWidget>

namespace framewell {

// A short text on a capsule: the header's "100% local". The text sits 7 in from the sides and 2 from top
// and bottom, on the primary colour at 7% opacity, in the secondary colour.
class CapsuleBadge : public QWidget {
public:
    explicit CapsuleBadge(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return text_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

} // namespace framewell
