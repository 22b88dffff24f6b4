// The README's waybar module, as written there (config and CSS), in a real waybar on sway, fed by the real
// `framewell --watch=waybar`: it shows its text while an app needs a look, and hides once all is clear.
#include "tests/desktop/SwaySession.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/WaitUntil.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <QImage>

namespace framewell {
namespace {

using namespace std::chrono_literals;
using testing::SwaySession;
using testing::waitUntil;
using json = nlohmann::json;

// The first block of `language` in the README's section `heading`.
std::string readmeBlock(const std::string& heading, const std::string& language) {
    const std::string readme =
        testing::TemporaryFolder::read(std::string(FRAMEWELL_SOURCE_DIR) + "/README.md").value_or("");
    const std::size_t section = readme.find("\n" + heading + "\n");
    const std::size_t start = readme.find("```" + language + "\n", section);
    const std::size_t end = readme.find("\n```\n", start);
    if (section == std::string::npos || start == std::string::npos || end == std::string::npos) {
        return {};
    }
    const std::size_t body = start + language.size() + 4;
    return readme.substr(body, end - body);
}

constexpr QRgb watchColour = 0xf6d32d;  // the README's CSS for the class watch
constexpr QRgb moduleColour = 0xff00ff; // the test's own, under the README's: the module without a class
constexpr int barHeight = 30;

// The widest run of `colour` in a row of the bar: the module's width, 0 when it is not there.
int widestRun(const QImage& screen, QRgb colour) {
    int widest = 0;
    for (int y = 0; y < std::min(barHeight, screen.height()); ++y) {
        int run = 0;
        for (int x = 0; x < screen.width(); ++x) {
            run = (screen.pixel(x, y) & 0xFFFFFF) == colour ? run + 1 : 0;
            widest = std::max(widest, run);
        }
    }
    return widest;
}

TEST(WaybarModule, TheReadmesModuleShowsItsTextAndHidesWhenClear) {
    std::string whyNot;
    auto session = SwaySession::start({.bar = false, .swayConfig = {}}, whyNot);
    if (!session) {
        GTEST_SKIP() << "no Wayland desktop: " << whyNot;
    }
    // The README's module, with the build's program on a machine where OBS needs a look until it is muted
    // in the settings, which the watch follows.
    const json module = json::parse("{" + readmeBlock("### In a status bar", "json") + "}", nullptr, false);
    ASSERT_TRUE(module.is_object() && module.contains("custom/framewell")) << "the README's module";
    json custom = module.at("custom/framewell");
    ASSERT_EQ(custom.at("exec"), "framewell --watch=waybar");
    const std::filesystem::path settings = session->userFolder("watch-config");
    custom["exec"] = "XDG_CONFIG_HOME='" + settings.string() + "' '" + FRAMEWELL_BINARY +
                     "' --watch=waybar --simulate '" + FRAMEWELL_SOURCE_DIR +
                     "/tests/data/machines/mac-with-obs'";
    const std::filesystem::path folder = session->userFolder("bar");
    std::ofstream(folder / "config") << json{
        {"layer", "top"},
        {"position", "top"},
        {"height", barHeight},
        {"modules-right", {"custom/framewell"}},
        {"custom/framewell", custom}}.dump();
    const std::string css = readmeBlock("### In a status bar", "css");
    ASSERT_NE(css.find("#custom-framewell.watch { background: #f6d32d;"), std::string::npos) << css;
    std::ofstream(folder / "style.css") << "* { font-family: \"DejaVu Sans\"; font-size: 13px; }\n"
                                           "window#waybar { background: #202020; color: #ffffff; }\n"
                                           "#custom-framewell { background: #ff00ff; }\n"
                                        << css;
    auto bar = session->launch(
        {"/usr/bin/waybar", "-c", (folder / "config").string(), "-s", (folder / "style.css").string()}, {},
        (session->folder() / "waybar.log").string());
    ASSERT_TRUE(bar);
    const std::filesystem::path shot = session->folder() / "bar.png";
    auto screen = [&] {
        QImage image;
        if (session->screenshot(shot)) {
            image.load(QString::fromStdString(shot.string()));
        }
        return image;
    };

    // Watch: the module in the class's colour, wider than its padding alone (16 px): its text, "1".
    ASSERT_TRUE(waitUntil([&] { return widestRun(screen(), watchColour) > 16; }, 30s))
        << "no module in the watch colour; waybar's log: " << session->folder() / "waybar.log";
    EXPECT_EQ(widestRun(screen(), moduleColour), 0);
    std::filesystem::create_directories(FRAMEWELL_ARTIFACTS_DIR);
    std::filesystem::copy_file(shot, std::string(FRAMEWELL_ARTIFACTS_DIR) + "/waybar-module-watch.png",
                               std::filesystem::copy_options::overwrite_existing);

    // Clear: no module at all, not even an empty box in the colour it has without a class.
    const std::filesystem::path file = settings / "framewell" / "settings.json";
    ASSERT_TRUE(
        session->run({"/bin/sh", "-c",
                      "mkdir -p \"$0\" && printf '%s' '{\"framewell.mutedNames\": [\"OBS Studio\"]}' > "
                      "\"$1\"",
                      file.parent_path().string(), file.string()}));
    EXPECT_TRUE(waitUntil(
        [&] {
            const QImage image = screen();
            return !image.isNull() && widestRun(image, watchColour) == 0 &&
                   widestRun(image, moduleColour) == 0;
        },
        20s))
        << "the module stayed after the watch turned clear";
    bar->stop();
}

} // namespace
} // namespace framewell
