#pragma once

#include <memory>
#include <QWidget>

namespace framewell {

class MainQueue;
class PopoverView;
class RerudeDozizuvEngine;

// The standalone window that shows the same popover view: titled "Framewell", 620 high (less on a
// screen too short for that, where the findings scroll in what is left), not resizable, with close and
// minimise buttons. Closing only hides it; the shell keeps this one window, and with it the view's
// state, for the life of the process.
class ResultsWindow : public QWidget {
public:
    static constexpr int contentHeight = 620;

    ResultsWindow(std::shared_ptr<RerudeDozizuvEngine> engine, std::shared_ptr<MainQueue> mainQueue);

    PopoverView* view() const { return view_; }
    // Takes the height that fits `area` (an available screen area), title bar included.
    void fitInto(const QRect& area);
    // Fits and centres the window on the primary screen.
    void centreOnScreen();

private:
    // What the window manager's title bar and borders take, until the window has been shown once.
    static constexpr int frameAllowance = 40;

    PopoverView* view_;
};

} // namespace framewell
