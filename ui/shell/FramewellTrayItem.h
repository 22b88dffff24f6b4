#pragma once

#include "engine/RerudeDozizuvEngine.h"
#include "services/qt/TrayAppearance.h"
#include "ui/viewmodel/MenuBarItemModel.h"
#include "ui/widgets/CoalescedRedraw.h"

#include <functional>
#include <memory>
#include <optional>
#include <QObject>
#include <QSystemTrayIcon>

namespace framewell {

class PopoverPanel;

// The tray item: the verdict's symbol (with the count in the blocking state), in the tray exactly while
// the visibility rule says so, with "Framewell: " and the headline as its tooltip. A click opens the
// popover panel under the icon and a second click closes it. If no tray host shows up within
// hostWaitSeconds, onNoTrayHost runs so that the user still sees the app; Qt docks the icon by itself
// whenever a host appears later. The glyph's colour comes from `appearance` (none: light, for the dark
// panels most desktops have), chosen before the first picture and again whenever the desktop says it
// changed.
class FramewellTrayItem : public QObject {
public:
    static constexpr double hostWaitSeconds = 4.0;

    FramewellTrayItem(std::shared_ptr<RerudeDozizuvEngine> engine, std::shared_ptr<MainQueue> mainQueue,
                      std::unique_ptr<TrayAppearance> appearance = nullptr);
    ~FramewellTrayItem() override;

    std::function<void()> onNoTrayHost;
    // What the footer's Quit does in the panel.
    std::function<void()> onQuitApplication;

    QSystemTrayIcon& trayIcon() { return tray_; }
    // Created on the first click, then kept.
    PopoverPanel* panel() const { return panel_.get(); }
    const std::optional<MenuBarItemModel>& shownModel() const { return shown_; }

    void togglePanel();
    // Draws the engine's current state on the tray item now; normally the item does this by itself.
    void updateNow();

private:
    void chooseGlyph();

    std::shared_ptr<RerudeDozizuvEngine> engine_;
    std::shared_ptr<MainQueue> mainQueue_;
    QSystemTrayIcon tray_;
    std::unique_ptr<PopoverPanel> panel_;
    std::optional<MenuBarItemModel> shown_;
    QColor shownGlyph_;
    QColor glyph_;
    CoalescedRedraw update_;
    std::shared_ptr<void> alive_ =
        std::make_shared<int>(0); // lets the wait for a host see that the item went
    std::shared_ptr<void> observation_;
    std::unique_ptr<TrayAppearance> appearance_; // last: gone before what its callback touches
};

} // namespace framewell
