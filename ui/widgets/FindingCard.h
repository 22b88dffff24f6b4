#pragma once

#include "RoundedPanel.h"
#include "ui/viewmodel/FindingCardModel.h"

#include <functional>
#include <optional>

namespace framewell {

class ActionButton;
class TextLabel;
class Theme;

// One active finding: name and headline, the explanation, "Fix: " and the hint, and the action row
// (quit, reveal, a spacer, Mute). The card only reports presses; the view decides what they do.
class FindingCard : public RoundedPanel {
public:
    explicit FindingCard(QWidget* parent = nullptr);

    void present(const FindingCardModel& model, const Theme& theme);
    const std::optional<FindingCardModel>& model() const { return shown_; }

    std::function<void()> onQuit;
    std::function<void()> onReveal;
    std::function<void()> onMute;

    ActionButton* quitButton() const { return quit_; }
    ActionButton* revealButton() const { return reveal_; }
    ActionButton* muteButton() const { return mute_; }

private:
    TextLabel* name_;
    TextLabel* headline_;
    TextLabel* explanation_;
    TextLabel* fix_;
    ActionButton* quit_;
    ActionButton* reveal_;
    ActionButton* mute_;
    std::optional<FindingCardModel> shown_;
};

} // namespace framewell
