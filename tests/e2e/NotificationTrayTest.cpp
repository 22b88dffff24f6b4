// The tray app's notifications, end to end: the real tray app (offscreen, no display) in process
// namespaces of the test's own, where busy copies of a shell stand for apps of the test's own catalog
// entries that start and quit under it and nothing else on this machine is seen (and whose names no other
// test's scan knows); a stand-in notification service and a stand-in tray host on a session bus of the
// test's own; the tray's menu and tooltip read back over that bus.
#include "StatusNotifierClient.h"
#include "TestDesktop.h"
#include "tests/desktop/DiesWithTest.h"
#include "tests/desktop/PrivateBus.h"
#include "tests/desktop/ProcessNamespace.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <QDBusMessage>
#include <sys/stat.h>

namespace framewell {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testing::ChildProcess;
using testing::ProcessNamespace;
using testing::StatusNotifierClient;
using testing::TemporaryFolder;
using testing::TestDesktop;

const char* const notifyEntry = "Notify me when something starts capturing";
const char* const nothingFound = "Framewell: Could not check for display mirroring"; // no display here
const char* const somethingFound = "Framewell: Check for screen sharing";

// The apps the test starts, each a copy of /bin/sh that an entry of the test's catalog knows by its name.
const std::map<std::string, std::string> apps = {{"Castline", "fwtest-castline"},
                                                 {"Screenwave", "fwtest-screenwave"},
                                                 {"Sharely", "fwtest-sharely"},
                                                 {"Vidcap", "fwtest-vidcap"}};

std::string catalog() {
    std::string entries;
    for (const auto& [name, file] : apps) {
        entries += std::string(entries.empty() ? "" : ",") + R"({"displayName": ")" + name +
                   R"(", "matchSubstrings": ["/)" + file +
                   R"("], "activeCpuThreshold": 0, "plainExplanation": ")" + name +
                   R"( shares the screen.", "fixHint": "Quit )" + name + R"(."})";
    }
    return "[" + entries + "]";
}

class TrayOfItsOwn {
public:
    explicit TrayOfItsOwn(const std::string& settings = "") {
        std::string why;
        bus_ = testing::PrivateBus::start("", why);
        if (!bus_) {
            skip = why;
            return;
        }
        const std::string address = "DBUS_SESSION_BUS_ADDRESS=" + bus_->address();
        server_ = ChildProcess::start(
            FRAMEWELL_FAKE_NOTIFICATION_SERVER, {"--actions"},
            testing::diesWithTest({.environment = {address}, .captureOutput = true}), why);
        const auto hostLog = home.path() / "host.log";
        host_ = ChildProcess::start(
            FRAMEWELL_FAKE_STATUS_NOTIFIER_HOST, {},
            testing::diesWithTest({.environment = {address}, .output = hostLog.string()}), why);
        if (!server_ || server_->readLine(10s) != "ready" || !host_ ||
            !TestDesktop::waitFor(
                [&] { return TemporaryFolder::read(hostLog).value_or("").starts_with("ready"); }, 10s)) {
            ADD_FAILURE() << "the stand-in services did not start: " << why;
            return;
        }
        std::filesystem::create_directory(home.path() / "run");
        ::chmod((home.path() / "run").c_str(), 0700);
        if (!settings.empty()) {
            writeSettings(settings);
        }
        home.write("config/framewell/watchers.json", catalog());
        std::filesystem::create_directories(home.path() / "bin");
        for (const auto& [name, file] : apps) {
            std::filesystem::copy_file("/bin/sh", home.path() / "bin" / file);
        }
        // Steps: "run ID PATH" starts a busy app, "kill ID" ends it, "tray" starts the tray app.
        const std::string script = "while read -r step id path; do case $step in "
                                   "tray) \"$0\" >\"$1\" 2>&1 & ;; "
                                   "run) \"$path\" -c \"$2\" >/dev/null 2>&1 & eval \"app_$id=\\$!\" ;; "
                                   "kill) eval \"kill \\$app_$id\" ;; esac; done";
        // Busy for a few milliseconds in every 50. Active at any load (threshold 0): on a machine too busy
        // to give it its share, an app hovering at its threshold would turn idle and active again, and
        // each turn would be news of its own.
        const std::string busy =
            "while :; do i=0; while [ $i -lt 3000 ]; do i=$((i+1)); done; sleep 0.05; done";
        space_ = ProcessNamespace::start(
            script, {FRAMEWELL_BINARY, (home.path() / "tray.log").string(), busy},
            {address, "QT_QPA_PLATFORM=offscreen",
             "DISPLAY=", "WAYLAND_DISPLAY=", "XDG_RUNTIME_DIR=" + (home.path() / "run").string(),
             "XDG_CONFIG_HOME=" + (home.path() / "config").string(),
             "XDG_DATA_HOME=" + (home.path() / "data").string(),
             "XDG_DATA_DIRS=" + (home.path() / "data").string(), "PIPEWIRE_REMOTE="},
            why);
        if (!space_) {
            skip = why;
        }
    }

    void run(const std::string& app) {
        space_->send("run " + std::to_string(std::distance(apps.begin(), apps.find(app))) + " " +
                     (home.path() / "bin" / apps.at(app)).string());
    }
    void kill(const std::string& app) {
        space_->send("kill " + std::to_string(std::distance(apps.begin(), apps.find(app))));
    }
    // Starts the tray app and waits for its item, and for its first scan.
    bool startTray() {
        space_->send("tray");
        client = StatusNotifierClient::connect(bus_->address());
        return client && TestDesktop::waitFor([&] { return client->pickItem(); }, 20s) &&
               TestDesktop::waitFor([&] { return client->toolTipTitle() != "Framewell: Checking\u2026"; },
                                    30s);
    }
    // Its first line: the headline; a line below it tells which checks could not run.
    std::string toolTipHeadline() const {
        const std::string tip = client->toolTipTitle().toStdString();
        return tip.substr(0, tip.find('\n'));
    }
    bool toolTipBecomes(const std::string& headline) {
        return TestDesktop::waitFor([&] { return toolTipHeadline() == headline; }, 20s);
    }
    int notifyToggle() const {
        for (const auto& entry : client->menu()) {
            if (entry.label == notifyEntry) {
                return entry.toggleState;
            }
        }
        return -2;
    }
    int notifyEntryId() const {
        for (const auto& entry : client->menu()) {
            if (entry.label == notifyEntry) {
                return entry.id;
            }
        }
        return -1;
    }

    // The first Notify the service receives from now whose body names `app`; every one is kept in `told`.
    std::optional<json> notifyNaming(const std::string& app, std::chrono::milliseconds limit = 20s) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until) {
            std::optional<std::string> line =
                server_->readLine(std::chrono::duration_cast<std::chrono::milliseconds>(
                    until - std::chrono::steady_clock::now()));
            if (!line) {
                break;
            }
            told.push_back(json::parse(*line));
            if (told.back().at("body").get<std::string>().find(app) != std::string::npos) {
                return told.back();
            }
        }
        return std::nullopt;
    }
    bool anyToldNamed(const std::string& app) const {
        return std::any_of(told.begin(), told.end(),
                           [&](const json& notify) { return notify.dump().find(app) != std::string::npos; });
    }

    // As the user acts on the notification `id` in the service.
    bool user(const char* method, uint id, const QString& key) {
        QDBusConnection bus = QDBusConnection::connectToBus(QString::fromStdString(bus_->address()), "user");
        QDBusMessage call =
            QDBusMessage::createMethodCall("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                                           "org.framewell.test.FakeNotifications", method);
        call << id << key;
        const bool answered = bus.call(call).type() == QDBusMessage::ReplyMessage;
        QDBusConnection::disconnectFromBus("user");
        return answered;
    }

    std::filesystem::path settingsFile() const {
        return home.path() / "config" / "framewell" / "settings.json";
    }
    std::string settingsText() const { return TemporaryFolder::read(settingsFile()).value_or(""); }
    void writeSettings(const std::string& json) const { home.write("config/framewell/settings.json", json); }

    TemporaryFolder home{"notify"};
    std::string skip;
    std::unique_ptr<StatusNotifierClient> client;
    std::vector<json> told;

private:
    std::unique_ptr<testing::PrivateBus> bus_;
    std::unique_ptr<ChildProcess> server_;
    std::unique_ptr<ChildProcess> host_;
    std::unique_ptr<ProcessNamespace> space_;
};

// Vidcap starts busy under the running tray: one notification names it, with what it does and the two
// actions; Castline, busy since before the tray started, is not told. Its Mute action mutes Vidcap.
TEST(NotificationTray, AnAppThatStartsCapturingIsToldOnceWithItsActions) {
    TrayOfItsOwn tray;
    if (!tray.skip.empty()) {
        GTEST_SKIP() << tray.skip;
    }
    tray.run("Castline");
    ASSERT_TRUE(tray.startTray()) << "the tray app did not come up: " << tray.home.path() / "tray.log";
    tray.run("Vidcap");
    const std::optional<json> told = tray.notifyNaming("Vidcap");
    ASSERT_TRUE(told) << "no notification named Vidcap";
    EXPECT_EQ(told->at("app"), "Framewell");
    EXPECT_EQ(told->at("summary"), "Check for screen sharing");
    EXPECT_EQ(told->at("body"), "Vidcap: Vidcap shares the screen.");
    // The click on the notice opens Framewell; the button mutes the app.
    EXPECT_EQ(told->at("actions"), (json{"default", "Open Framewell", "1", "Mute Vidcap"}));
    EXPECT_EQ(told->at("desktopEntry"), "com.veldtcraft.framewell");
    EXPECT_TRUE(told->at("icon").get<std::string>().ends_with("com.veldtcraft.framewell.svg") ||
                told->at("icon") == "com.veldtcraft.framewell")
        << told->at("icon") << ": an app without a desktop entry has Framewell's icon";
    EXPECT_FALSE(tray.anyToldNamed("Castline")) << "it was there when the tray started";

    ASSERT_TRUE(tray.user("Invoke", told->at("id").get<uint>(), QStringLiteral("1")));
    EXPECT_TRUE(TestDesktop::waitFor(
        [&] { return tray.settingsText().find("\"Vidcap\"") != std::string::npos; }, 10s))
        << tray.settingsText();
}

// A muted app starting tells nothing (Screenwave, starting after it, is told); with the setting off in the
// menu, Castline starting tells nothing; the setting turned on again by hand in the settings file, Sharely
// is told, in the notification that Screenwave's still shows in, not a second one.
TEST(NotificationTray, NoneForAMutedAppNorWhileTheSettingIsOff) {
    TrayOfItsOwn tray(R"({"framewell.mutedNames": ["Vidcap"]})");
    if (!tray.skip.empty()) {
        GTEST_SKIP() << tray.skip;
    }
    ASSERT_TRUE(tray.startTray()) << "the tray app did not come up: " << tray.home.path() / "tray.log";
    ASSERT_TRUE(tray.toolTipBecomes(nothingFound)) << tray.toolTipHeadline();
    EXPECT_EQ(tray.notifyToggle(), 1) << "on when the settings do not say";

    tray.run("Vidcap");
    tray.run("Screenwave");
    const std::optional<json> screenwave = tray.notifyNaming("Screenwave");
    ASSERT_TRUE(screenwave) << "no notification named Screenwave";
    EXPECT_FALSE(tray.anyToldNamed("Vidcap")) << "muted";
    tray.kill("Screenwave");
    ASSERT_TRUE(tray.toolTipBecomes(nothingFound));

    ASSERT_TRUE(tray.client->clickMenu(tray.notifyEntryId()));
    ASSERT_TRUE(TestDesktop::waitFor([&] { return tray.notifyToggle() == 0; }, 10s));
    EXPECT_NE(tray.settingsText().find("\"framewell.notifyWhenCapturing\": false"), std::string::npos)
        << tray.settingsText();
    tray.run("Castline");
    ASSERT_TRUE(tray.toolTipBecomes(somethingFound)) << "Castline was seen";

    tray.writeSettings(R"({"framewell.mutedNames": ["Vidcap"], "framewell.notifyWhenCapturing": true})");
    ASSERT_TRUE(TestDesktop::waitFor([&] { return tray.notifyToggle() == 1; }, 15s)) << "the edit followed";
    tray.run("Sharely");
    const std::optional<json> sharely = tray.notifyNaming("Sharely");
    ASSERT_TRUE(sharely) << "no notification named Sharely";
    EXPECT_FALSE(tray.anyToldNamed("Castline")) << "it started while the setting was off";
    EXPECT_EQ(sharely->at("replaces"), screenwave->at("id"));
    EXPECT_EQ(sharely->at("id"), screenwave->at("id"));
}

} // namespace
} // namespace framewell
