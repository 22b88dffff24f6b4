/*
 * Turns the engine's snapshot changes into desktop notices and carries the user's answers back. An
 * announced change is posted to the main queue, where scanned() lets captureNotice decide from the
 * engine's state and the notice still showing whether to tell anything. The answer then opens
 * Framewell through onOpen or mutes the app in the engine.
 */
#include "CaptureNotifier.h"

#include "text/TextPattern.h"

namespace framewell {

CaptureNotifier::CaptureNotifier(std::shared_ptr<FramewellEngine> engine,
                                 std::shared_ptr<MainQueue> mainQueue,
                                 std::unique_ptr<DesktopNotices> notices)
    : engine_(std::move(engine)), mainQueue_(std::move(mainQueue)),
      words_(InterfaceWords::of(engine_->profile().platform)), notices_(std::move(notices)) {
    if (!notices_) {
        return;
    }
    // Told before the snapshot is stored: it is read on the next turn.
    observation_ = engine_->observeWillChange([this](EngineProperty property) {
        if (property == EngineProperty::snapshot) {
            // The posted turn can outlive this object: once alive_ is gone the lock fails and
            // `this` is not touched.
            mainQueue_->post([this, alive = std::weak_ptr<void>(alive_)] {
                if (alive.lock()) {
                    scanned();
                }
            });
        }
    });
}

CaptureNotifier::~CaptureNotifier() {
    // Dropped by hand because notices_, declared last, would otherwise be destroyed before it.
    observation_.reset();
}

void CaptureNotifier::scanned() {
    const std::optional<std::string> showing = shown_ && up_ ? std::optional(shown_->state) : std::nullopt;
    std::optional<CaptureNotice> notice =
        captureNotice(engine_->latestChanges(), engine_->snapshot(), engine_->mutedNames(), showing,
                      engine_->notifyWhenCapturing(), words_);
    if (!notice) {
        return;
    }
    QStringList buttons{
        QString::fromUtf8(words_.menuOpen.data(), static_cast<qsizetype>(words_.menuOpen.size()))};
    if (notice->app) {
        buttons << QString::fromStdString(text::filled(words_.noticeMute, {*notice->app}));
    }
    const std::uint64_t generation = ++generation_;
    const std::optional<std::string> app = notice->app;
    const DesktopNotices::Manner manner{
        .appId = notice->appId,
        .needsButtons = false,
        .expires = true,
        .firstActionOnClick = true,
        .replacing = true,
    };
    shown_ = std::move(notice);
    // Set before show(), so that an answer given during the call is not overwritten.
    up_ = true;
    notices_->show(
        QString::fromStdString(shown_->summary), QString::fromStdString(shown_->body), buttons,
        [this, generation, app](DesktopNotices::Outcome outcome) {
            // If notice 2 has replaced notice 1, a late answer to 1 finds generation_ at 2 and
            // leaves up_ true; its action still applies, to the app captured with it.
            if (generation == generation_) {
                up_ = false;
            }
            if (outcome.kind != DesktopNotices::Outcome::Kind::chosen) {
                return;
            }
            if (outcome.action == 0 && onOpen) {
                LaunchContext context;
                context.activationToken = outcome.activationToken;
                onOpen(context);
            } else if (outcome.action == 1 && app) {
                engine_->mute(*app);
            }
        },
        manner);
}

} // namespace framewell
