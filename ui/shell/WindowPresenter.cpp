#include "WindowPresenter.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace framewell {

namespace {

// How long a window just shown may take to come on screen before its second activation is given up.
constexpr int exposeWaitMs = 3000;

// Runs `action` once, the first time `window` is exposed within the wait; then removes itself.
class OnFirstExpose : public QObject {
public:
    OnFirstExpose(QWindow* window, std::function<void()> action)
        : QObject(window), action_(std::move(action)) {
        window->installEventFilter(this);
        QTimer::singleShot(exposeWaitMs, this, [this] { deleteLater(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed() && action_) {
            // Once only; later exposes are the window's own business.
            auto action = std::exchange(action_, nullptr);
            deleteLater();
            action();
        }
        return false;
    }

private:
    std::function<void()> action_;
};

} // namespace

WindowPresenter::WindowPresenter(std::shared_ptr<DesktopActivation> activation,
                                 std::shared_ptr<WindowSystem> windows)
    : activation_(std::move(activation)), windows_(std::move(windows)) {
}

void WindowPresenter::present(QWidget& window, const LaunchContext& context) {
    // show() alone leaves a minimised window minimised: the toolkit counts it as visible.
    window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window.show();
    window.raise();
    window.activateWindow();
    QWindow* handle = window.windowHandle();
    const bool exposed = handle && handle->isExposed();
    if (handle && windows_ && !context.activationToken.empty()) {
        // The compositor takes a token for a surface it shows, once: now for a window on screen, else when
        // its first picture has gone out, the turn after it was exposed.
        if (exposed) {
            windows_->activateForLaunch(*handle, context);
        } else {
            QPointer<QWindow> later(handle);
            new OnFirstExpose(handle, [later, context, windows = windows_] {
                QTimer::singleShot(0, later, [later, context, windows] {
                    if (later) {
                        windows->activateForLaunch(*later, context);
                    }
                });
            });
        }
    }
    if (!activation_) {
        return;
    }
    const auto id = static_cast<std::uint64_t>(window.winId());
    activation_->bringForward(id, context);
    if (handle && !exposed) {
        new OnFirstExpose(handle,
                          [activation = activation_, id, context] { activation->bringForward(id, context); });
    }
}

} // namespace framewell
