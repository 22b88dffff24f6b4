#pragma once

#include "DisclosureGroup.h"
#include "ui/viewmodel/ScrollEntry.h"

#include <vector>

namespace framewell {

class TextLabel;
class Theme;

// "Still seeing a black video?": the three fixed tips, each a title over its body.
class TipsGroup : public DisclosureGroup {
public:
    explicit TipsGroup(QWidget* parent = nullptr);

    void present(const TipsGroupModel& model, const Theme& theme);

private:
    struct Tip {
        TextLabel* title;
        TextLabel* body;
    };
    std::vector<Tip> tips_;
};

} // namespace framewell
