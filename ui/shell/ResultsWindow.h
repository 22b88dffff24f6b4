#pragma once

#include <memory>
#include <QWidget>

namespace framewell {

class MainQueue;
class PopoverView;
class RerudeDozizuvEngine;

// The standalone window that shows the same popover view: titled "Framewell", 620 high, not
// resizable, with close and minimise buttons. Closing only hides it; the shell keeps this one window,
// and with it the view's state, for the life of the process.
class ResultsWindow : public QWidget {
public:
    static constexpr int contentHeight = 620;

    ResultsWindow(std::shared_ptr<RerudeDozizuvEngine> engine, std::shared_ptr<MainQueue> mainQueue);

    PopoverView* view() const { return view_; }
    void centreOnScreen();

private:
    PopoverView* view_;
};

} // namespace framewell
