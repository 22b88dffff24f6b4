#pragma once

#include "EngineFixture.h"
#include "QtTestApp.h"
#include "ui/widgets/ActionButton.h"
#include "ui/widgets/FindingCard.h"
#include "ui/widgets/FooterControls.h"
#include "ui/widgets/PopoverView.h"

#include <gtest/gtest.h>
#include <memory>
#include <QAbstractButton>
#include <QTest>
#include <string>

namespace framewell::testing {

// A popover on screen (the offscreen platform) for a simulated machine, after its first scan.
struct Popover {
    explicit Popover(const std::string& machine) : fixture(EngineFixture::machinePath(machine)) {
        qtApp();
        view = std::make_unique<PopoverView>(fixture.engine, fixture.mainQueue);
        view->show();
        fixture.settle();
    }
    void click(QAbstractButton* button) {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisibleTo(view.get()));
        QTest::mouseClick(button, Qt::LeftButton);
    }
    FindingCard* card(const std::string& id) const { return view->findingCard(id); }
    std::string quitLabel(const std::string& id) const {
        return card(id)->quitButton()->text().toStdString();
    }
    std::string copyTitle() const { return view->footer()->copyButton()->text().toStdString(); }

    EngineFixture fixture;
    std::unique_ptr<PopoverView> view;
};

} // namespace framewell::testing
