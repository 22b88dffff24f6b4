#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <QWidget>

namespace framewell {

class MainQueue;
class PopoverView;
class RerudeDozizuvEngine;

// The frameless panel that the tray item opens: a popup that closes on Escape, on a click anywhere
// outside it and when the application loses focus. It keeps its one PopoverView for the life of the
// process, so the view's state (open groups, the armed quit, "Copied!") survives closing.
class PopoverPanel : public QWidget {
public:
    PopoverPanel(std::shared_ptr<RerudeDozizuvEngine> engine, std::shared_ptr<MainQueue> mainQueue);

    PopoverView* view() const { return view_; }

    // Opens anchored to the tray icon's rectangle, or at the pointer when the host gives none, as tall as
    // the room between the icon and the far edge of its screen allows.
    void openAt(std::optional<QRect> iconGeometry);
    // A click on the tray icon that closed the panel must not open it again: the popup sees the press
    // first, closes, and the host may still deliver the click to the icon.
    bool closedMomentsAgo() const;

protected:
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void fitAndPlace();

    PopoverView* view_;
    std::optional<QRect> anchor_;
    bool fitting_ = false;
    std::chrono::steady_clock::time_point closedAt_{};
};

} // namespace framewell
