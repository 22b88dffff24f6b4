#pragma once

#include "tests/support/ChildProcess.h"

#include <filesystem>
#include <memory>
#include <string>

namespace framewell::testing {

// xfce4-panel 4.18 with one systray plugin (an XEmbed tray and a StatusNotifier host in one) across the
// top of a test display, light or dark (its "dark-mode"), with its settings daemon xfconfd on the test's
// bus. Both are stopped by pid when the object goes.
class XfcePanel {
public:
    static constexpr int height = 32;

    // Nothing when xfce4-panel or xfconfd is missing or the panel's watcher does not come up; `why` says.
    static std::unique_ptr<XfcePanel> start(const std::string& display, const std::string& busAddress,
                                            bool dark, std::string& why);
    ~XfcePanel();

private:
    XfcePanel() = default;
    std::filesystem::path config_;
    std::unique_ptr<ChildProcess> settings_;
    std::unique_ptr<ChildProcess> panel_;
};

} // namespace framewell::testing
