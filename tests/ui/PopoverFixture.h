#pragma once

#include "QtTestApp.h"
#include "tests/support/EngineHarness.h"
#include "ui/shell/PopoverPanel.h"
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

// A popover on screen (the offscreen platform) for a simulated machine, after its first scan. With
// `inPanel` it is the tray's panel, which gives the view exactly the height it asks for, as a user sees
// it; otherwise the view is a window of its own.
struct Popover {
    explicit Popover(const std::string& machine, bool inPanel = false) : fixture(machine) {
        qtApp();
        fixture.create();
        if (inPanel) {
            panel = std::make_unique<PopoverPanel>(fixture.engine, fixture.mainQueue);
            panel->openAt(QRect(700, 0, 22, 22));
            view.reset(panel->view());
        } else {
            view = std::make_unique<PopoverView>(fixture.engine, fixture.mainQueue);
            view->show();
        }
        view->onQuitApplication = [] {};
        fixture.settle();
    }
    ~Popover() {
        if (panel) {
            (void)view.release(); // the panel's own
        }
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

    EngineHarness fixture;
    std::unique_ptr<PopoverPanel> panel;
    std::unique_ptr<PopoverView> view;
};

} // namespace framewell::testing
