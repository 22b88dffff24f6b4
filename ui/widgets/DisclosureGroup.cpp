#include "DisclosureGroup.h"

#include "DisclosureHeader.h"
#include "Theme.h"

#include <QEvent>
#include <QVBoxLayout>

namespace framewell {

DisclosureGroup::DisclosureGroup(int contentTop, int contentSpacing, QWidget* parent)
    : RoundedPanel(10, parent), header_(new DisclosureHeader(this)), content_(new QWidget(this)),
      contentLayout_(new QVBoxLayout(content_)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(0);
    layout->addWidget(header_);
    layout->addWidget(content_);
    contentLayout_->setContentsMargins(0, contentTop, 0, 0);
    contentLayout_->setSpacing(contentSpacing);
    content_->setVisible(false);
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
