#pragma once

#include "CoalescedRedraw.h"
#include "engine/FramewellEngine.h"
#include "ui/viewmodel/PopoverModel.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <QWidget>
#include <string>
#include <vector>

class QScrollArea;

namespace framewell {

class DisplayIssueCard;
class FindingCard;
class FindingsArea;
class FooterControls;
class MutedGroup;
class HeaderBar;
class StandbyGroup;
class StatusCard;
class RecentChangesGroup;
class TipsGroup;

// The one content view, shown by the tray item's panel and by the results window: header, status card,
// a scroll area of at most 380 with the findings, the divider and the footer, 380 wide (in a window the
// user sizes, as large as it is made: fillHost()).
//
// It draws the engine's state through PopoverModel. The engine tells observers *before* it assigns, so
// a notification only asks for a redraw on the next turn; several notifications in one turn give one
// redraw, and a hidden view draws when it is next shown instead. Widgets for cards, issues
// and groups are kept by key (a record's id), so a card stays the same widget across snapshots.
class PopoverView : public QWidget {
public:
    static constexpr int fixedWidth = 380;
    static constexpr int padding = 14;
    static constexpr int spacing = 12;
    static constexpr int scrollMaxHeight = 380;

    PopoverView(std::shared_ptr<FramewellEngine> engine, std::shared_ptr<MainQueue> mainQueue,
                QWidget* parent = nullptr);
    ~PopoverView() override;

    const PopoverViewState& viewState() const { return state_; }
    // Draws the engine's current state now. Normally the view does this by itself.
    void redrawNow();

    // The height the view wants at its width: every piece, the findings up to 380.
    int preferredHeight() const;
    // The least height that still shows the header, the status card, the top of the findings and the
    // footer.
    int shortestHeight() const;
    // Shortens the findings area (it scrolls) so that the view is at most `height` tall; nullopt lifts
    // the limit. The host keeps to it as the content changes.
    void limitHeight(std::optional<int> height);
    // For a window the user sizes: the view is at least 380 wide and shortestHeight() tall and takes any
    // size it is given, its findings all the height there is, beyond 380 too.
    void fillHost();

    // What the footer's Copy report and the header's refresh button do, for the window's keys.
    void copyReport();
    void scanAgain();

    // What the footer's Quit does; the shell sets it to end the application.
    std::function<void()> onQuitApplication;
    // Called after a redraw or a disclosure changed the height the view wants.
    std::function<void()> onPreferredSizeChanged;

    // The pieces, for the shell's keyboard handling and for tests.
    HeaderBar* header() const { return header_; }
    StatusCard* statusCard() const { return status_; }
    QScrollArea* scrollArea() const;
    FooterControls* footer() const { return footer_; }
    FindingCard* findingCard(const std::string& id) const;
    DisplayIssueCard* displayIssueCard(const std::string& id) const;
    StandbyGroup* standbyGroup() const;
    MutedGroup* mutedGroup() const;
    TipsGroup* tipsGroup() const;
    RecentChangesGroup* recentChangesGroup() const;
    // The direct children of the scroll area's stack, top to bottom.
    std::vector<QWidget*> scrollEntries() const;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void pressQuit(const std::string& id);
    // The finding as last drawn: a press acts on what the user saw, even if a newer snapshot waits.
    const CulpritFinding* drawnFinding(const std::string& id) const;
    void updateTabOrder();
    // Everything but the findings area.
    int chromeHeight() const;
    void applyHeightLimit();

    std::shared_ptr<FramewellEngine> engine_;
    std::shared_ptr<MainQueue> mainQueue_;
    PopoverViewState state_;
    CoalescedRedraw redraw_;
    std::optional<int> heightLimit_;
    bool presenting_ = false; // within redrawNow(), which tells the host its size once at the end

    HeaderBar* header_;
    StatusCard* status_;
    FindingsArea* findings_;
    QWidget* divider_;
    FooterControls* footer_;
    std::map<std::string, CulpritFinding> drawnFindings_;

    std::shared_ptr<void> observation_; // last: released first, before the widgets go
};

} // namespace framewell
