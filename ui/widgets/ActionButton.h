#pragma once

#include "FocusRing.h"

#include <QAbstractButton>
#include <QColor>
#include <string>

namespace framewell {

// The popover's buttons, drawn by us so that they look the same under every desktop style:
//  - prominent: filled with the tint, white label (the destructive quit of a finding card);
//  - bordered: a light raised face with a hairline edge (reveal);
//  - borderless: the label alone in the tint colour (Mute, Unmute, Copy report, Quit, refresh).
// A symbol name gives an icon-only button. Keyboard focus shows a ring around the face (FocusRing).
//
// The drawn face is as large as its title needs; the widget around it is at least minimumTarget in
// both directions and leaves ringRoom on every side, and all of it takes clicks, so that a small
// button is still easy to hit.
class ActionButton : public QAbstractButton {
public:
    enum class Kind { prominent, bordered, borderless };

    static constexpr int minimumTarget = 24;
    static constexpr int ringRoom = FocusRing::room;

    ActionButton(Kind kind, const QFont& font, QWidget* parent = nullptr);

    void setTitle(const std::string& title);
    void setTint(const QColor& tint);
    QColor tint() const { return tint_; }
    // Draws the symbol at `size` instead of a title; the accessible name says what it does.
    void setSymbol(const QString& symbol, int size, const QString& accessibleName);

    QSize sizeHint() const override;
    // Narrower than its title only where nothing else fits a whole line: the title then ends in "…"
    // (the accessible name keeps all of it, and so does the tooltip, unless the button has one of its own).
    QSize minimumSizeHint() const override;
    bool titleElided() const;
    // Where the title or the symbol is drawn, inside the face.
    QRect labelRect() const;
    // The drawn face, whose edge a bordered button outlines.
    QRect faceRect() const;
    Kind kind() const { return kind_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void tellTitleIfElided();

    QMargins padding() const;
    QSize faceSize() const;
    static QSize targetFor(QSize face);

    Kind kind_;
    QColor tint_;
    QString symbol_;
    int symbolSize_ = 0;
    FocusRing* ring_;
    bool tipIsTitle_ = false; // the tooltip is titleTip_, the elided title, set here
    QString titleTip_;
};

} // namespace framewell
