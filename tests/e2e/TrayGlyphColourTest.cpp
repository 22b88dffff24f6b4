#include "TestDesktop.h"
#include "tests/desktop/DiesWithTest.h"
#include "tests/desktop/PrivateBus.h"
#include "tests/support/IconLegibility.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <sys/stat.h>

namespace framewell {
namespace {

using testing::ChildProcess;
using testing::diesWithTest;
using testing::PrivateBus;
using testing::TemporaryFolder;
using testing::TestDesktop;
using namespace std::chrono_literals;

// A home of the test's own for one run of the app: runtime and config folders that no other run shares.
struct Home {
    Home() {
        std::filesystem::create_directories(root / "run");
        ::chmod((root / "run").c_str(), 0700);
        std::filesystem::create_directories(root / "config");
    }
    std::vector<std::string> env(const TestDesktop& desktop, const std::string& bus) const {
        return {desktop.displayEnv(),
                "XDG_RUNTIME_DIR=" + (root / "run").string(),
                "XDG_CONFIG_HOME=" + (root / "config").string(),
                "QT_QPA_PLATFORM=xcb",
                "WAYLAND_DISPLAY=",
                "DBUS_SESSION_BUS_ADDRESS=" + bus};
    }
    std::unique_ptr<ChildProcess> start(const TestDesktop& desktop, const std::string& bus) const {
        std::string machine = std::string(FRAMEWELL_SOURCE_DIR) + "/tests/data/machines/blocking-mac";
        return ChildProcess::start(FRAMEWELL_BINARY, {"--simulate", machine},
                                   diesWithTest({.environment = env(desktop, bus), .errors = "/dev/null"}));
    }
    TemporaryFolder root{"glyph"};
};

// No session bus at all: Qt then docks in the XEmbed tray, and no desktop preference is known.
const std::string noBus = "unix:path=/nonexistent/framewell-test-bus";

struct Glyph {
    int stripGrey;
    int glyphGrey; // the mean grey of the pixels that differ from the strip
};

// The first picture of the icon in trayer's strip (the top right 120 x 32 pixels): frames are taken
// back to back until some pixels differ from the strip's own colour at all, so that a glyph drawn first
// in a colour close to the strip's is caught even when a later one is right.
std::optional<Glyph> firstGlyph(const TestDesktop& desktop, std::chrono::milliseconds timeout) {
    const QRect area(1024 - 120, 0, 120, 32);
    auto until = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < until) {
        QImage shot = desktop.screenshot(area);
        std::map<int, int> greys;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                QRgb c = shot.pixel(x, y) & 0xFFFFFF;
                if (c != 0) { // the root window around the strip is black
                    ++greys[qGray(c)];
                }
            }
        }
        if (!greys.empty()) {
            int strip = std::max_element(greys.begin(), greys.end(), [](auto& a, auto& b) {
                            return a.second < b.second;
                        })->first;
            long long sum = 0;
            int count = 0;
            for (auto [grey, n] : greys) {
                if (std::abs(grey - strip) > 3) { // a tinted strip is uniform: anything else is the icon
                    sum += static_cast<long long>(grey) * n;
                    count += n;
                }
            }
            if (count >= 12) {
                return Glyph{strip, static_cast<int>(sum / count)};
            }
        }
        std::this_thread::sleep_for(10ms);
    }
    return std::nullopt;
}

// Light and dark strips, with the host running before the app starts and with the host coming up
// afterwards (at login, a panel often starts after the apps): the icon's first picture stands out.
TEST(TrayGlyphColour, FirstPictureStandsOutOnLightAndDarkXEmbedStrips) {
    TestDesktop desktop;
    std::string why;
    if (!desktop.startServer(why)) {
        GTEST_SKIP() << why;
    }
    struct Case {
        unsigned tint;
        bool hostFirst;
    };
    for (Case c :
         {Case{0xDCDCDC, true}, Case{0x202020, true}, Case{0xDCDCDC, false}, Case{0x202020, false}}) {
        SCOPED_TRACE((c.tint > 0x808080 ? "light strip, " : "dark strip, ") +
                     std::string(c.hostFirst ? "host first" : "app first"));
        Home home;
        std::unique_ptr<ChildProcess> app;
        if (c.hostFirst) {
            ASSERT_TRUE(desktop.startTray(why, c.tint)) << why;
            app = home.start(desktop, noBus);
        } else {
            app = home.start(desktop, noBus);
            // Its reopen socket is served once its tray icon is made: then comes the host.
            ASSERT_TRUE(TestDesktop::waitFor(
                [&] { return std::filesystem::exists(home.root / "run" / "framewell.socket"); }, 10s));
            ASSERT_TRUE(desktop.startTray(why, c.tint)) << why;
        }
        ASSERT_TRUE(app);
        std::optional<Glyph> glyph = firstGlyph(desktop, 10s);
        ASSERT_TRUE(glyph) << "no icon pixels in the strip";
        bool lightStrip = glyph->stripGrey > 128;
        EXPECT_EQ(lightStrip, c.tint > 0x808080) << "strip grey " << glyph->stripGrey;
        if (lightStrip) {
            EXPECT_LT(glyph->glyphGrey, glyph->stripGrey - 100) << "strip " << glyph->stripGrey;
        } else {
            EXPECT_GT(glyph->glyphGrey, glyph->stripGrey + 100) << "strip " << glyph->stripGrey;
        }
        app.reset();
        desktop.stopTray();
    }
}

// The 22-pixel picture in an "icon" line of the fake host.
std::optional<QImage> picture22Of(const std::string& line) {
    std::istringstream in(line);
    std::string word;
    int count = 0;
    in >> word >> count;
    for (int i = 0; i < count; ++i) {
        int width = 0, height = 0;
        std::string hex;
        in >> width >> height >> hex;
        if (width != 22 || hex.size() != static_cast<std::size_t>(width * height * 8)) {
            continue;
        }
        QImage image(width, height, QImage::Format_ARGB32);
        for (std::size_t p = 0; p < hex.size(); p += 8) {
            auto byte = [&](std::size_t at) { return std::stoi(hex.substr(p + at, 2), nullptr, 16); };
            int index = static_cast<int>(p / 8); // ARGB, alpha first
            image.setPixel(index % width, index / width, qRgba(byte(2), byte(4), byte(6), byte(0)));
        }
        return image;
    }
    return std::nullopt;
}

// The mean grey of the opaque pixels of the 22-pixel picture in an "icon" line of the fake host.
std::optional<int> glyphGreyOf(const std::string& line) {
    std::optional<QImage> image = picture22Of(line);
    if (!image) {
        return std::nullopt;
    }
    long long sum = 0, opaque = 0;
    for (int y = 0; y < image->height(); ++y) {
        for (int x = 0; x < image->width(); ++x) {
            QRgb c = image->pixel(x, y);
            if (qAlpha(c) >= 200) {
                sum += qGray(c);
                ++opaque;
            }
        }
    }
    return opaque > 20 ? std::optional<int>(static_cast<int>(sum / opaque)) : std::nullopt;
}

std::optional<std::string> nextLineStarting(ChildProcess& host, const std::string& prefix,
                                            std::chrono::milliseconds timeout) {
    auto until = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < until) {
        auto line = host.readLine(
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()));
        if (!line) {
            return std::nullopt;
        }
        if (line->rfind(prefix, 0) == 0) {
            return line;
        }
    }
    return std::nullopt;
}

// A StatusNotifier host draws the pixmaps as sent and tells nothing of its panel: the desktop's colour
// scheme decides, from the first picture on and as it changes; without one the icon holds on light and
// dark panels alike (it used to be a light glyph, near-white on a light panel).
TEST(TrayGlyphColour, StatusNotifierPixmapsFollowTheDesktopColourScheme) {
    TestDesktop desktop;
    std::string why;
    if (!desktop.startServer(why)) {
        GTEST_SKIP() << why;
    }
    struct Case {
        std::vector<std::string> hostArguments;
        bool firstDark;
        bool switchesToLight;
    };
    const Case cases[] = {
        {{"--color-scheme", "2", "--switch-to", "1", "--after-ms", "2000"}, true, true},
        {{}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hostArguments.empty() ? "no portal" : "light scheme, then dark");
        auto bus = PrivateBus::start("", why);
        ASSERT_TRUE(bus) << why;
        const auto options = diesWithTest(
            {.environment = {"DBUS_SESSION_BUS_ADDRESS=" + bus->address()}, .captureOutput = true});
        auto host = ChildProcess::start(FRAMEWELL_FAKE_STATUS_NOTIFIER_HOST, c.hostArguments, options, why);
        ASSERT_TRUE(host) << why;
        ASSERT_TRUE(nextLineStarting(*host, "ready", 5s));
        Home home;
        auto app = home.start(desktop, bus->address());
        ASSERT_TRUE(app);

        auto first = nextLineStarting(*host, "icon ", 10s);
        ASSERT_TRUE(first) << "the item never registered or sent no pixmap";
        std::optional<int> grey = glyphGreyOf(*first);
        ASSERT_TRUE(grey) << first->substr(0, 80);
        if (c.firstDark) {
            EXPECT_LT(*grey, 80);
        } else {
            std::optional<QImage> icon = picture22Of(*first);
            ASSERT_TRUE(icon);
            for (QRgb panel : {0xFFF6F5F4u, 0xFF202020u}) {
                EXPECT_GE(testing::IconLegibility::standOut(*icon, panel), 3.0) << std::hex << panel;
                EXPECT_GE(testing::IconLegibility::figure(*icon, panel), 3.0) << std::hex << panel;
            }
        }
        if (c.switchesToLight) {
            ASSERT_TRUE(nextLineStarting(*host, "switched", 5s));
            std::optional<int> after;
            for (int i = 0; i < 5 && !(after && *after > 180); ++i) {
                auto line = nextLineStarting(*host, "icon ", 3s);
                ASSERT_TRUE(line) << "no new picture after the switch";
                after = glyphGreyOf(*line);
            }
            EXPECT_GT(after.value_or(0), 180);
        }
    }
}

// A GTK desktop that tells its dark theme through XSETTINGS (here xsettingsd, as Xfce's, MATE's and
// Cinnamon's settings daemons do) and runs no portal: the StatusNotifier icon is the light glyph alone,
// without the plate that stands in where nothing is known.
TEST(TrayGlyphColour, AStatusNotifierIconFollowsADarkThemeToldThroughXSettings) {
    TestDesktop desktop;
    std::string why;
    if (!desktop.startServer(why)) {
        GTEST_SKIP() << why;
    }
    Home home;
    const std::filesystem::path config = home.root.path() / "xsettingsd.conf";
    std::ofstream(config) << "Net/ThemeName \"Adwaita-dark\"\n";
    auto settings = ChildProcess::start(
        "xsettingsd", {"-c", config.string()},
        diesWithTest({.environment = {desktop.displayEnv()}, .errors = "/dev/null"}), why);
    if (!settings) {
        GTEST_SKIP() << "no xsettingsd (scripts/install-deps test installs it): " << why;
    }
    ASSERT_TRUE(TestDesktop::waitFor([&] { return desktop.selectionOwned("_XSETTINGS_S0"); }, 5s))
        << "xsettingsd took no selection";
    auto bus = PrivateBus::start("", why);
    ASSERT_TRUE(bus) << why;
    auto host = ChildProcess::start(
        FRAMEWELL_FAKE_STATUS_NOTIFIER_HOST, {},
        diesWithTest({.environment = {"DBUS_SESSION_BUS_ADDRESS=" + bus->address()}, .captureOutput = true}),
        why);
    ASSERT_TRUE(host) << why;
    ASSERT_TRUE(nextLineStarting(*host, "ready", 5s));
    auto app = home.start(desktop, bus->address());
    ASSERT_TRUE(app);
    auto first = nextLineStarting(*host, "icon ", 10s);
    ASSERT_TRUE(first) << "the item never registered or sent no pixmap";
    std::optional<int> grey = glyphGreyOf(*first);
    ASSERT_TRUE(grey);
    EXPECT_GT(*grey, 180) << "a light glyph, with no dark plate behind it";
}

} // namespace
} // namespace framewell
