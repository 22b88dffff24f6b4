#pragma once

#include "ui/viewmodel/ScrollEntry.h"

#include <functional>
#include <map>
#include <optional>
#include <QScrollArea>
#include <string>
#include <vector>

class QScrollBar;
class QVBoxLayout;

namespace framewell {

class DisplayIssueCard;
class FindingCard;
class MutedGroup;
class StandbyGroup;
class Theme;
class RecentChangesGroup;
class TipsGroup;

// The popover's scroll area: the section headers, cards and groups of one PopoverModel, each widget
// kept by its entry's key, so a card stays the same widget while its record keeps its id. It takes the
// height of its content up to maxHeight (or a lower limit that a short screen sets) and scrolls beyond.
// Presses and disclosure clicks are only reported, with the record's id; the view decides what they do.
//
// The scroll indicator is not the area's own scroll bar, which would take its width from the cards when
// it comes and give it back when it goes, so that the cards moved: it is a sibling that stands in the
// parent's margin, `barGap` right of the area, driven by the area's (hidden) bar.
class FindingsArea : public QScrollArea {
public:
    static constexpr int maxHeight = 380;
    static constexpr int barWidth = 8;
    static constexpr int barGap = 3; // between the cards and the scroll indicator; the parent leaves room
    // The least height worth showing when the screen is short: a section header and the top of a card.
    static constexpr int minimumShown = 64;

    // `contentWidth` is the width the area gets from the view.
    FindingsArea(int contentWidth, QWidget* parent = nullptr);

    void present(const std::vector<ScrollEntry>& entries, const Theme& theme);

    std::function<void(const std::string& id)> onQuit;
    std::function<void(const std::string& id)> onReveal;
    std::function<void(const std::string& id)> onMute;
    std::function<void(const std::string& id)> onStandbyQuit;
    std::function<void(bool expanded)> onStandbyToggled;
    std::function<void(const std::string& name)> onUnmute;
    std::function<void(bool expanded)> onMutedToggled;
    std::function<void(bool expanded)> onTipsToggled;
    std::function<void(bool expanded)> onRecentChangesToggled;
    // The height the area wants changed.
    std::function<void()> onHeightChanged;

    FindingCard* findingCard(const std::string& id) const;
    DisplayIssueCard* displayIssueCard(const std::string& id) const;
    StandbyGroup* standbyGroup() const;
    MutedGroup* mutedGroup() const;
    TipsGroup* tipsGroup() const;
    RecentChangesGroup* recentChangesGroup() const;
    // Top to bottom.
    std::vector<QWidget*> entries() const;
    // The buttons and disclosure headers, in reading order, for the keyboard.
    std::vector<QWidget*> focusChain() const;

    // Measures the content and takes its height (at most maxHeight and the limit), with the scroll
    // indicator only when it is taller.
    void fitHeight();
    // A height the area must not exceed, below maxHeight; nullopt lifts it.
    void setHeightLimit(std::optional<int> limit);
    // In a window the user sizes: the area takes whatever height the layout gives it, past maxHeight too,
    // and shows more of a long list; the room under a short one stays empty. The limit no longer counts.
    void fillHost();
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // The height the area takes without a limit.
    int naturalHeight() const { return natural_; }
    void scrollToTop();
    // The indicator beside the area; shown only while the content is taller than the area.
    QScrollBar* scrollIndicator() const { return indicator_; }
    // Scrolls as little as shows all of `entry` (one of entries()), or as much of it from its top as fits.
    void reveal(QWidget* entry);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* presentEntry(const ScrollEntry& entry, QWidget* existing, const Theme& theme);
    // A disclosure group made on first use, its clicks reported through `toggled`.
    template <typename Group, typename Model>
    Group* presentGroup(QWidget* existing, const Model& model, const Theme& theme,
                        std::function<void(bool expanded)> FindingsArea::*toggled);
    void styleScrollBar(const Theme& theme);
    void placeIndicator();
    template <typename T> T* entryAs(const std::string& key) const;

    int contentWidth_;
    QWidget* content_;
    QVBoxLayout* layout_;
    QScrollBar* indicator_;
    std::map<std::string, QWidget*> widgets_;
    std::vector<std::string> order_;
    bool fitPending_ = false;
    std::optional<int> limit_;
    bool fills_ = false;
    int natural_ = 0;
};

} // namespace framewell
