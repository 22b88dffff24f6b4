#include "DisclosureGroup.h"

#include "DisclosureHeader.h"
#include "Theme.h"

#include <algorithm>
#include <QEvent>
#include <QVBoxLayout>

namespace framewell {

DisclosureGroup::DisclosureGroup(int contentTop, int contentSpacing, QWidget* parent)
    : RoundedPanel(padding, parent), header_(new DisclosureHeader(this)), layout_(new QVBoxLayout(this)),
      content_(new QWidget(this)), contentLayout_(new QVBoxLayout(content_)) {
    layout_->setSpacing(0);
    layout_->addWidget(header_);
    layout_->addWidget(content_);
    // The header's taller hit area takes the place of the padding around its label.
    contentLayout_->setContentsMargins(DisclosureHeader::inset, std::max(0, contentTop - header_->slack()),
                                       DisclosureHeader::inset, 0);
    contentLayout_->setSpacing(contentSpacing);
    content_->setVisible(false);
    setExpanded(false);
    applyColours();

    QObject::connect(header_, &QAbstractButton::clicked, this, [this](bool checked) {
        // Back to the owner's value until it decides.
        header_->setChecked(!checked);
        if (onToggled) {
            onToggled(checked);
        }
    });
}

void DisclosureGroup::setLabel(const std::string& label) {
    header_->setLabel(label);
}

void DisclosureGroup::setExpanded(bool expanded) {
    int slack = header_->slack();
    // The header reaches into the padding by its inset, so its label stays `padding` from the edge.
    int side = padding - DisclosureHeader::inset;
    layout_->setContentsMargins(side, padding - slack, side, expanded ? padding : padding - slack);
    header_->setChecked(expanded);
    if (content_->isVisibleTo(this) != expanded) {
        content_->setVisible(expanded);
    }
}

bool DisclosureGroup::isExpanded() const {
    return header_->isChecked();
}

void DisclosureGroup::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) {
        applyColours();
    }
    RoundedPanel::changeEvent(event);
}

void DisclosureGroup::applyColours() {
    setColours(Theme(palette()).primaryAt(0.04), std::nullopt);
}

} // namespace framewell
