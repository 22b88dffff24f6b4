#pragma once

#include "engine/FramewellEngine.h"
#include "services/tray/DesktopNotices.h"
#include "services/tray/TrayAppearance.h"
#include "services/tray/TrayIcon.h"
#include "services/tray/WindowSystem.h"
#include "TrayIconPainter.h"
#include "ui/viewmodel/IconPresence.h"
#include "ui/viewmodel/InterfaceWords.h"
#include "ui/viewmodel/TrayItemModel.h"
#include "ui/viewmodel/TrayMenuModel.h"
#include "ui/widgets/CoalescedRedraw.h"

#include <functional>
#include <memory>
#include <optional>
#include <QObject>

namespace framewell {

class FirstRunHint;
class PopoverPanel;

// The tray item: the verdict's symbol (with the count in the blocking state), in the tray while the
// visibility rule says so (an icon shown for a verdict that needs a look is held a while after it turns
// clear), with "Framewell: " and the headline as its tooltip (and under them what the headline leaves
// out, TrayItemModel::toolTip), and a menu (open, check now, copy report, the notifications' check box,
// about, quit). A click opens the popover panel under the icon (or at the point the host names) and a
// second click closes it. If no tray host shows up within hostWaitSeconds, onNoTrayHost runs so that the user
// still sees the app. The glyph's colour comes from `appearance` (none: a light template glyph that the menu
// bar recolours), chosen before the first picture and again whenever the desktop or the host changes; where
// the desktop tells nothing the icon gets a plate of its own, legible on any panel.
//
// The first time the icon would hide while all is clear, it stays and tells the user so, once: the
// answer is kept in the settings. The note goes beside the icon where the tray tells where that is (the
// icon's rectangle, or the point of a click that the host named, where a window may go there); else to
// the desktop's notices, which the desktop shows in a place of its own; else, with none, at the screen
// edge whose panel takes room.
class FramewellTrayItem : public QObject {
public:
    static constexpr double hostWaitSeconds = 4.0;

    // `icon` is the platform's (TrayServices::makeTrayIcon), never null. Without `windows` the panel opens
    // next to the pointer.
    // `notices` null: the first-run note never goes to the desktop's notices, and the menu's Copy report is
    // told by a tooltip beside the icon where its host tells where it is.
    FramewellTrayItem(std::shared_ptr<FramewellEngine> engine, std::shared_ptr<MainQueue> mainQueue,
                      std::unique_ptr<TrayIcon> icon, std::unique_ptr<TrayAppearance> appearance = nullptr,
                      std::shared_ptr<WindowSystem> windows = nullptr,
                      std::unique_ptr<DesktopNotices> notices = nullptr);
    ~FramewellTrayItem() override;

    std::function<void()> onNoTrayHost;
    // What the footer's Quit and the menu's Quit Framewell do.
    std::function<void()> onQuitApplication;
    // The menu's Open Framewell: the results window.
    std::function<void()> onOpenWindow;
    // The menu's About Framewell.
    std::function<void()> onAbout;

    TrayIcon& trayIcon() { return *icon_; }
    // Created on the first click, then kept.
    PopoverPanel* panel() const { return panel_.get(); }
    // Created when first needed, then kept.
    FirstRunHint* hint() const { return hint_.get(); }
    const std::optional<TrayItemModel>& shownModel() const { return shown_; }
    const InterfaceWords& words() const { return words_; }

    void togglePanel(std::optional<QPoint> at = std::nullopt);
    void chooseMenuEntry(TrayMenuAction action);
    // Draws the engine's current state on the tray item now; normally the item does this by itself.
    void updateNow();

    // How long the tooltip that tells of a copy stays, where no notification does.
    static constexpr int copiedTipMs = 2500;

private:
    void updateMenu();
    void chooseLook();
    bool keepForHint();
    void tellCopied(bool copied);
    void answerHint(bool keepShown);

    std::shared_ptr<FramewellEngine> engine_;
    std::shared_ptr<MainQueue> mainQueue_;
    const InterfaceWords& words_;
    std::vector<TrayMenuEntry> menu_;
    std::unique_ptr<TrayIcon> icon_;
    std::unique_ptr<PopoverPanel> panel_;
    std::unique_ptr<FirstRunHint> hint_;
    bool hintNoticed_ = false; // the note is among the desktop's notices, unanswered
    std::optional<TrayItemModel> shown_;
    std::optional<TrayIconPainter::Look> shownLook_;
    TrayIconPainter::Look look_;
    std::optional<QPoint> lastClick_;
    CoalescedRedraw update_;
    IconPresence presence_;
    std::shared_ptr<void> alive_ =
        std::make_shared<int>(0); // lets the wait for a host see that the item went
    std::shared_ptr<void> observation_;
    std::shared_ptr<WindowSystem> windows_;
    std::unique_ptr<TrayAppearance> appearance_; // gone before what its callback touches
    std::unique_ptr<DesktopNotices> notices_;    // last: its answer touches the item
};

} // namespace framewell
