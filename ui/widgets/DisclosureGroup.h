#pragma once

#include "RoundedPanel.h"

#include <functional>
#include <string>

class QVBoxLayout;

namespace framewell {

class DisclosureHeader;

// A disclosure group as the popover frames it: 10 of padding, the primary colour at 4% opacity, a
// continuous rounded rectangle of radius 10. The content (the owner fills contentLayout()) shows while
// the group is expanded, with `contentTop` of space above it. The expansion belongs to the owner's
// state: a click only reports the wish through onToggled, and setExpanded() shows the result.
class DisclosureGroup : public RoundedPanel {
public:
    DisclosureGroup(int contentTop, int contentSpacing, QWidget* parent = nullptr);

    void setLabel(const std::string& label);
    void setExpanded(bool expanded);
    bool isExpanded() const;
    QVBoxLayout* contentLayout() const { return contentLayout_; }
    DisclosureHeader* header() const { return header_; }

    std::function<void(bool expanded)> onToggled;

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyColours();

    static constexpr int padding = 10;

    DisclosureHeader* header_;
    QVBoxLayout* layout_;
    QWidget* content_;
    QVBoxLayout* contentLayout_;
};

} // namespace framewell
