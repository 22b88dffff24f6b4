#pragma once

#include "ui/viewmodel/InterfaceWords.h"

#include <functional>
#include <optional>
#include <QPoint>
#include <QRect>
#include <QWidget>

class QPushButton;

namespace framewell {

// The note that tells a new user, at the tray icon, that it hides while all is clear and how to bring
// Framewell back. It opens beside the icon the way the panel does and stays until the user answers: OK,
// or "Always Show Icon", which turns hiding off. It takes no focus from what the user is doing.
class FirstRunHint : public QWidget {
public:
    static constexpr int width = 320;

    explicit FirstRunHint(const InterfaceWords& words);

    // Where the icon is (its rectangle, or a point the host named), or nothing when no one knows: then at
    // the corner where the desktop's panel takes room from the screen.
    void openAt(std::optional<QRect> icon, std::optional<QPoint> point);

    // The user answered; `keepShown` when they asked for the icon to stay.
    std::function<void(bool keepShown)> onAnswered;

    QPushButton* dismissButton() const { return dismiss_; }
    QPushButton* keepShownButton() const { return keepShown_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void answer(bool keepShown);

    QPushButton* dismiss_;
    QPushButton* keepShown_;
};

} // namespace framewell
