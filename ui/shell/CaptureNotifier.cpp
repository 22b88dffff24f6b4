#include "CaptureNotifier.h"

#include "text/TextPattern.h"

namespace framewell {

CaptureNotifier::CaptureNotifier(std::shared_ptr<FramewellEngine> engine,
                                 std::shared_ptr<MainQueue> mainQueue,
                                 std::unique_ptr<DesktopNotifications> notifications)
    : engine_(std::move(engine)), mainQueue_(std::move(mainQueue)), notifications_(std::move(notifications)),
      words_(InterfaceWords::of(engine_->profile().platform)) {
    notifications_->onAction = [this](const std::string& key, const LaunchContext& context) {
        if (key == muteAction && shown_ && shown_->app) {
            engine_->mute(*shown_->app);
        } else if (key == openAction && onOpen) {
            onOpen(context);
        }
    };
    // Told before the snapshot is stored: it is read on the next turn.
    observation_ = engine_->observeWillChange([this](EngineProperty property) {
        if (property == EngineProperty::snapshot) {
            mainQueue_->post([this, alive = std::weak_ptr<void>(alive_)] {
                if (alive.lock()) {
                    scanned();
                }
            });
        }
    });
}

CaptureNotifier::~CaptureNotifier() {
    observation_.reset();
}

void CaptureNotifier::scanned() {
    const std::optional<std::string> showing =
        shown_ && notifications_->showing() ? std::optional(shown_->state) : std::nullopt;
    std::optional<CaptureNotice> notice =
        captureNotice(engine_->latestChanges(), engine_->snapshot(), engine_->mutedNames(), showing,
                      engine_->notifyWhenCapturing(), words_);
    if (!notice) {
        return;
    }
    DesktopNotifications::Notification notification{
        .summary = notice->summary,
        .body = notice->body,
        .appId = notice->appId,
        .actions = {{.key = openAction, .label = std::string(words_.menuOpen)}},
    };
    if (notice->app) {
        notification.actions.push_back(
            {.key = muteAction, .label = text::filled(words_.noticeMute, {*notice->app})});
    }
    shown_ = std::move(notice);
    notifications_->show(notification);
}

} // namespace framewell
