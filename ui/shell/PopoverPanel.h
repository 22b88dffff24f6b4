#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <QWidget>

namespace framewell {

class MainQueue;
class PopoverView;
class FramewellEngine;

// The panel that the tray item opens. It keeps its one PopoverView for the life of the process, so the
// view's state (open groups, the quits under way, "Copied!") survives closing. Two forms, chosen at each
// opening:
// - anchored: a frameless popup next to the tray icon (or the pointer), where the window system tells
//   where they are and lets the panel go there; it closes on Escape, on a click anywhere outside it and
//   when the application loses focus;
// - placed by the window system (Wayland, and X11 under a Wayland compositor): a window titled
//   "Framewell" that the window system puts on the screen the user works on, clear of its bars, since the
//   panel can learn neither where the icon is nor where the pointer was. It closes on Escape, on its close
//   button, on a click on the icon, and under X11 when another window takes the focus.
class PopoverPanel : public QWidget {
public:
    PopoverPanel(std::shared_ptr<FramewellEngine> engine, std::shared_ptr<MainQueue> mainQueue);

    PopoverView* view() const { return view_; }

    // Opens anchored to the tray icon's rectangle, or at the pointer when the host gives none and
    // `followsPointer` (the window system lets it go there), as tall as the room between the icon and the
    // far edge of its screen allows; else as a window the window system places.
    void openAt(std::optional<QRect> iconGeometry, bool followsPointer = true);
    bool isPlacedByWindowSystem() const { return placed_; }
    // Closes the panel for a click on the tray icon.
    void closeFromIcon();
    // A click on the tray icon that closed the panel must not open it again: the popup sees the press
    // first, closes, and the host may still deliver the click to the icon. Only such a close counts (the
    // icon's own click, or the popup's outside press on the icon): after Escape, the close button or a
    // click elsewhere, the next click on the icon opens the panel at once.
    bool closedByIconMomentsAgo() const;

protected:
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setPlaced(bool placed);
    void fitAndPlace();
    bool isOnIcon(QPoint global) const;

    std::shared_ptr<FramewellEngine> engine_;
    PopoverView* view_;
    std::optional<QRect> anchor_;
    std::optional<QRect> icon_; // where the tray icon (or the click on it) was, this opening
    bool placed_ = false;
    int placedWith_ = 0; // the height the window system placed the panel with, this opening
    bool activeSinceShown_ = false;
    bool fitting_ = false;
    std::optional<std::chrono::steady_clock::time_point> closedByIconAt_;
};

} // namespace framewell
