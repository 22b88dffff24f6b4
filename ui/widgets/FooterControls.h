#pragma once

#include "ui/viewmodel/FooterModel.h"
#include "WrappingCheckBox.h"

#include <functional>
#include <QWidget>

namespace framewell {

class ActionButton;
class Theme;

// The bottom of the popover: the hide-when-clear checkbox; then "Launch at login", a spacer and the
// Unmute, Copy report and Quit buttons. Checkboxes show the engine's values: a click only reports the
// wish, and present() shows what the engine made of it.
class FooterControls : public QWidget {
public:
    explicit FooterControls(QWidget* parent = nullptr);

    void present(const FooterModel& model, const Theme& theme);
    // What the controls' taller hit areas add above the first line and below the last, as drawn.
    int slack() const;

    std::function<void(bool)> onQuietToggled;
    std::function<void(bool)> onLaunchToggled;
    std::function<void()> onUnmute;
    std::function<void()> onCopy;
    std::function<void()> onQuit;

    QCheckBox* quietCheckBox() const { return quiet_; }
    QCheckBox* launchCheckBox() const { return launch_; }
    ActionButton* unmuteButton() const { return unmute_; }
    ActionButton* copyButton() const { return copy_; }
    ActionButton* quitButton() const { return quit_; }

private:
    WrappingCheckBox* quiet_;
    WrappingCheckBox* launch_;
    ActionButton* unmute_;
    ActionButton* copy_;
    ActionButton* quit_;
};

} // namespace framewell
