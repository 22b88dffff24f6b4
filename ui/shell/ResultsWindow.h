#pragma once

#include <memory>
#include <optional>
#include <QSize>
#include <QWidget>
#include <vector>

namespace framewell {

class MainQueue;
class PopoverView;
class FramewellEngine;

// The standalone window that shows the same popover view, titled "Framewell" with close and minimise
// buttons. It is as tall as its content (less on a screen too short for that, where the findings scroll in
// what is left) and follows the content as it grows and shrinks, until the user sizes it: then it keeps
// the user's size, at least 380 wide and tall enough for the header, the top of the findings and the
// footer, and the findings take all the height there is.
//
// Closing only hides it; the shell keeps this one window, and with it the view's state, for the life of
// the process. Keyboard: the copy, refresh, close and quit keys of the platform (Ctrl+C, Ctrl+R, Ctrl+W,
// Ctrl+Q on Linux; the same with ⌘ on a Mac), and Escape closes.
class ResultsWindow : public QWidget {
public:
    ResultsWindow(std::shared_ptr<FramewellEngine> engine, std::shared_ptr<MainQueue> mainQueue);

    PopoverView* view() const { return view_; }
    // Takes the height its content wants, up to what fits `area` (an available screen area) with the
    // title bar; the user's own size is kept.
    void fitInto(const QRect& area);
    // Fits and centres the window on the primary screen.
    void centreOnScreen();
    // Whether the user gave the window a size of its own (it then no longer follows its content).
    bool sizedByUser() const { return sizedByUser_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // What the window manager's title bar and borders take, until the window has been shown once.
    static constexpr int frameAllowance = 40;

    void followContent();
    void installShortcuts();
    // Sizes of our own asking, whose resize events may come later (from the window manager).
    void asking(QSize size);
    bool sizeIsTheUsers() const;

    PopoverView* view_;
    std::optional<QRect> area_;
    std::vector<QSize> asked_;
    bool sizedOnce_ = false;
    bool sizedByUser_ = false;
};

} // namespace framewell
