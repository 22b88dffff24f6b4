#pragma once

#include "engine/FramewellEngine.h"
#include "WindowPresenter.h"

#include <functional>
#include <memory>
#include <QStringList>

namespace framewell {

class ResultsWindow;

// Owns the one engine, created before any view, and the results window, created on first use and then
// reused: "--show-results" at launch and every reopen request show it, each time on a fresh scan.
class FramewellAppDelegate {
public:
    static constexpr const char* showResultsFlag = "--show-results";

    // `windows` may be null: no launch activation beyond the desktop activation service.
    explicit FramewellAppDelegate(Services services, std::shared_ptr<WindowSystem> windows = nullptr);
    ~FramewellAppDelegate();

    const std::shared_ptr<FramewellEngine>& engine() const { return engine_; }
    const std::shared_ptr<MainQueue>& mainQueue() const { return mainQueue_; }

    // Launching has finished: opens the results window when an argument is exactly "--show-results".
    void applicationDidFinishLaunching(const QStringList& arguments);
    // The user launched the program again while it runs; `context` is that launch's. Always handled.
    bool applicationShouldHandleReopen(const LaunchContext& context = {});
    // Creates the window on first use (centred once), asks for a scan, and brings the window in front of
    // the user: out of the minimised state, onto the current desktop, active.
    void showResults(const LaunchContext& context = {});

    ResultsWindow* results() const { return results_.get(); }
    // What the footer's Quit does in the window.
    std::function<void()> onQuitApplication;

private:
    std::shared_ptr<MainQueue> mainQueue_;
    WindowPresenter presenter_;
    std::shared_ptr<FramewellEngine> engine_;
    std::unique_ptr<ResultsWindow> results_;
};

} // namespace framewell
