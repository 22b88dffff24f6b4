#pragma once

#include "ui/viewmodel/FindingCardModel.h"

#include <functional>
#include <optional>
#include <QWidget>

namespace framewell {

class ActionButton;
class TextLabel;
class Theme;

// One app that is open but not seen capturing: its name over "Capture status unknown", and a plain
// Quit at the right edge when the app can be asked to quit: disabled while the quit is under way, and the
// forced quit in red once the app stayed.
class StandbyRow : public QWidget {
public:
    explicit StandbyRow(QWidget* parent = nullptr);

    // `surface`: what the row is drawn on (its group's fill), which the red of the forced quit must read on.
    void present(const StandbyRowModel& model, const Theme& theme, const QColor& surface);
    const std::optional<StandbyRowModel>& model() const { return shown_; }
    ActionButton* quitButton() const { return quit_; }

    std::function<void()> onQuit;

private:
    TextLabel* name_;
    TextLabel* status_;
    ActionButton* quit_;
    std::optional<StandbyRowModel> shown_;
};

} // namespace framewell
