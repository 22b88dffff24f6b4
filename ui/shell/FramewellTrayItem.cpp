#include "FramewellTrayItem.h"

#include "FirstRunHint.h"
#include "PopoverPanel.h"
#include "ui/widgets/PopoverView.h"

#include <QToolTip>

namespace framewell {

FramewellTrayItem::FramewellTrayItem(std::shared_ptr<FramewellEngine> engine,
                                     std::shared_ptr<MainQueue> mainQueue, std::unique_ptr<TrayIcon> icon,
                                     std::unique_ptr<TrayAppearance> appearance,
                                     std::shared_ptr<WindowSystem> windows,
                                     std::unique_ptr<DesktopNotices> notices)
    : engine_(std::move(engine)), mainQueue_(std::move(mainQueue)),
      words_(InterfaceWords::of(engine_->profile().platform)), icon_(std::move(icon)),
      update_(mainQueue_, [this] { updateNow(); }), presence_(mainQueue_, [this] { updateNow(); }),
      windows_(std::move(windows)), appearance_(std::move(appearance)), notices_(std::move(notices)) {
    icon_->onActivated = [this](const TrayIcon::Activation& activation) {
        if (activation.at) {
            lastClick_ = activation.at;
        }
        // A context click opens the icon's menu, which the icon shows itself.
        if (activation.click == TrayIcon::Click::primary) {
            togglePanel(activation.at);
        }
    };
    updateMenu();
    icon_->onMenuEntry = [this](int index) {
        if (index >= 0 && index < static_cast<int>(menu_.size()) && menu_[index].action) {
            chooseMenuEntry(*menu_[index].action);
        }
    };
    icon_->onHostChanged = [this] {
        chooseLook();
        updateNow();
    };
    observation_ = engine_->observeWillChange([this](EngineProperty property) {
        if (property == EngineProperty::snapshot || property == EngineProperty::quietWhenClear ||
            property == EngineProperty::temporarilyRevealed) {
            update_.request();
        }
        // Told before the value is stored, by the menu's own click or an edit of the settings file.
        if (property == EngineProperty::notifyWhenCapturing) {
            mainQueue_->post([this, alive = std::weak_ptr<void>(alive_)] {
                if (alive.lock()) {
                    updateMenu();
                }
            });
        }
    });
    if (appearance_) {
        appearance_->onChanged = [this] {
            chooseLook();
            updateNow();
        };
    }
    chooseLook(); // before the first picture: no host draws a glyph that vanishes in its panel
    updateNow();

    std::weak_ptr<void> alive = alive_;
    mainQueue_->postAfter(hostWaitSeconds, [this, alive] {
        if (!alive.lock()) {
            return;
        }
        if (icon_->host() == TrayIcon::Host::none) {
            if (onNoTrayHost) {
                onNoTrayHost();
            }
        } else {
            // Docked by now: the host is read again, in case it could not be when the icon was drawn.
            chooseLook();
            updateNow();
        }
    });
}

FramewellTrayItem::~FramewellTrayItem() {
    observation_.reset();
}

void FramewellTrayItem::updateMenu() {
    menu_ = trayMenuEntries(words_, engine_->notifyWhenCapturing());
    QList<TrayIcon::MenuEntry> entries;
    for (const TrayMenuEntry& entry : menu_) {
        entries.append({.text = QString::fromStdString(entry.text), .checked = entry.checked});
    }
    icon_->setMenu(entries);
}

void FramewellTrayItem::updateNow() {
    const DiagnosticSnapshot& snapshot = engine_->snapshot();
    TrayItemModel model = TrayItemModel::from(snapshot);
    // Only a changed picture is sent: every new icon makes the host repaint the item.
    if (!shown_ || shown_->symbol != model.symbol || shown_->count != model.count || shownLook_ != look_) {
        icon_->setIcon(TrayIconPainter::icon(model, look_));
        shownLook_ = look_;
    }
    if (!shown_ || shown_->toolTip != model.toolTip) {
        icon_->setToolTip(QString::fromStdString(model.toolTip));
    }
    shown_ = model;
    bool visible =
        presence_.update(engine_->quietWhenClear(), engine_->temporarilyRevealed(), snapshot.overall);
    if (!visible && keepForHint()) {
        visible = true;
    }
    icon_->setShown(visible);
}

namespace {

QString qText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

// The icon is about to hide for the first time: it stays while it tells the user why, once.
bool FramewellTrayItem::keepForHint() {
    if (hintNoticed_ || (hint_ && hint_->isVisible())) {
        return true;
    }
    if (!icon_->isShown() || icon_->host() == TrayIcon::Host::none || engine_->firstRunHintShown()) {
        return false;
    }
    if (!hint_) {
        hint_ = std::make_unique<FirstRunHint>(words_);
        hint_->onAnswered = [this](bool keepShown) { answerHint(keepShown); };
    }
    const bool followsPointer = !windows_ || windows_->panelFollowsPointer();
    const std::optional<QRect> icon = icon_->geometry();
    const std::optional<QPoint> click = followsPointer ? lastClick_ : std::nullopt;
    if (icon || click || !notices_) {
        hint_->openAt(icon, click);
        return true;
    }
    hintNoticed_ = true;
    notices_->show(qText(words_.hintTitle), qText(words_.hintBody),
                   {qText(words_.hintKeepShown), qText(words_.hintDismiss)},
                   [this](DesktopNotices::Outcome outcome) {
                       hintNoticed_ = false;
                       switch (outcome.kind) {
                       case DesktopNotices::Outcome::Kind::chosen:
                           answerHint(outcome.action == 0);
                           break;
                       case DesktopNotices::Outcome::Kind::closed:
                           answerHint(false); // seen, and let go: as OK
                           break;
                       case DesktopNotices::Outcome::Kind::notShown:
                           hint_->openAt(std::nullopt, std::nullopt);
                           break;
                       }
                   });
    return true;
}

void FramewellTrayItem::answerHint(bool keepShown) {
    engine_->markFirstRunHintShown();
    if (keepShown) {
        engine_->setQuietWhenClear(false);
    }
    updateNow();
}

void FramewellTrayItem::chooseLook() {
    if (!appearance_) {
        look_ = TrayIconPainter::Look{TrayIconPainter::glyphFor(std::nullopt), false};
        return;
    }
    look_ = TrayIconPainter::lookFor(appearance_->glyphColour());
}

void FramewellTrayItem::chooseMenuEntry(TrayMenuAction action) {
    switch (action) {
    case TrayMenuAction::open:
        if (onOpenWindow) {
            onOpenWindow();
        }
        break;
    case TrayMenuAction::checkNow:
        engine_->refresh();
        break;
    case TrayMenuAction::copyReport:
        tellCopied(engine_->copyReport());
        break;
    case TrayMenuAction::notify:
        engine_->setNotifyWhenCapturing(!engine_->notifyWhenCapturing());
        break;
    case TrayMenuAction::about:
        if (onAbout) {
            onAbout();
        }
        break;
    case TrayMenuAction::quit:
        if (onQuitApplication) {
            onQuitApplication();
        }
        break;
    }
}

// The panel's footer says "Copied!", but the menu's Copy report happens with no window of ours in sight.
void FramewellTrayItem::tellCopied(bool copied) {
    auto text = [](std::string_view words) {
        return QString::fromUtf8(words.data(), static_cast<qsizetype>(words.size()));
    };
    const QString title = text(copied ? words_.copiedNotice : words_.copyFailedNotice);
    const QString body = text(copied ? words_.copiedNoticeBody : words_.copyFailedNoticeBody);
    std::weak_ptr<void> alive = alive_;
    auto unlessShown = [this, alive, title](bool shown) {
        if (shown || !alive.lock()) {
            return;
        }
        if (std::optional<QRect> where = icon_->geometry()) {
            QToolTip::showText(where->bottomLeft(), title, nullptr, {}, copiedTipMs);
        }
    };
    if (!notices_) {
        unlessShown(false);
        return;
    }
    // Names every icon theme has: what was done, rather than who did it (the notice names Framewell).
    notices_->flash(title, body, copied ? QStringLiteral("edit-copy") : QStringLiteral("dialog-warning"),
                    copiedTipMs, unlessShown);
}

void FramewellTrayItem::togglePanel(std::optional<QPoint> at) {
    if (!panel_) {
        panel_ = std::make_unique<PopoverPanel>(engine_, mainQueue_);
        panel_->view()->onQuitApplication = [this] {
            if (onQuitApplication) {
                onQuitApplication();
            }
        };
    }
    if (panel_->isVisible()) {
        panel_->closeFromIcon();
        return;
    }
    if (panel_->closedByIconMomentsAgo()) {
        return; // the click that closed it
    }
    // Where the window system places the panel itself, no point of the application's choosing counts.
    const bool followsPointer = !windows_ || windows_->panelFollowsPointer();
    std::optional<QRect> geometry = icon_->geometry();
    if (!geometry && at && followsPointer) {
        // A StatusNotifier host names the point of the click, on its panel: the panel opens from there,
        // kept off a panel that reserves its room (PanelPlacement).
        geometry = QRect(*at, QSize(1, 1));
    }
    panel_->openAt(geometry, followsPointer);
}

} // namespace framewell
