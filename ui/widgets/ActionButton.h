#pragma once

#include <QAbstractButton>
#include <QColor>
#include <string>

namespace framewell {

// The popover's buttons, drawn by us so that they look the same under every desktop style:
//  - prominent: filled with the tint, white label (the destructive quit of a finding card);
//  - bordered: a light raised face with a hairline edge (Finder);
//  - borderless: the label alone in the tint colour (Mute, Unmute, Copy report, Quit, refresh).
// A symbol name gives an icon-only button. Keyboard focus shows a ring; mouse focus does not.
class ActionButton : public QAbstractButton {
public:
    enum class Kind { prominent, bordered, borderless };

    ActionButton(Kind kind, const QFont& font, QWidget* parent = nullptr);

    void setTitle(const std::string& title);
    void setTint(const QColor& tint);
    // Draws the symbol at `size` instead of a title; the accessible name says what it does.
    void setSymbol(const QString& symbol, int size, const QString& accessibleName);

    QSize sizeHint() const override;
    // Narrower than its title only where nothing else fits a whole line: the title then ends in "…"
    // (the accessible name keeps all of it).
    QSize minimumSizeHint() const override;
    bool titleElided() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QMargins padding() const;

    Kind kind_;
    QColor tint_;
    QString symbol_;
    int symbolSize_ = 0;
    bool keyboardFocus_ = false;
};

} // namespace framewell
