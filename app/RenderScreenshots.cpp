// framewell-screenshots OUTPUT_DIR MACHINES_DIR: draws the popover for the example machines (and once with
// its recent changes opened), the results window, the tray icons, their menu, the first-run hint and the
// About box to PNG files, as a user would see them:
// each popover as it first appears (groups as they open, the list at its top), in a light and a dark desktop
// palette, with a 10-point desktop font. Runs on any Qt platform, offscreen included; scripts/screenshots
// gives it a screen at scale 2 for sharp pictures.

#include "services/manual/ManualLoginItem.h"
#include "services/manual/ManualMainQueue.h"
#include "services/manual/ManualSerialQueue.h"
#include "services/manual/RecordingClipboard.h"
#include "services/posix/JsonFileUserDefaults.h"
#include "services/qt/TrayMenu.h"
#include "services/simulated/SimulatedMachine.h"
#include "ui/shell/AboutBox.h"
#include "ui/shell/FirstRunHint.h"
#include "ui/shell/FramewellAppDelegate.h"
#include "ui/shell/PopoverPanel.h"
#include "ui/shell/ResultsWindow.h"
#include "ui/shell/TrayIconPainter.h"
#include "ui/viewmodel/TrayMenuModel.h"
#include "ui/widgets/ActionButton.h"
#include "ui/widgets/DisclosureHeader.h"
#include "ui/widgets/FindingCard.h"
#include "ui/widgets/MutedGroup.h"
#include "ui/widgets/PopoverView.h"
#include "ui/widgets/RecentChangesGroup.h"
#include "ui/widgets/StandbyGroup.h"
#include "ui/widgets/StandbyRow.h"
#include "ui/widgets/TipsGroup.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QTemporaryDir>

namespace {

using namespace framewell;

// The scans of a picture run within moments: the picture says when each one is meant to have run.
class StoryDates final : public DateFormatter {
public:
    void tell(std::chrono::system_clock::time_point scan, std::string time) {
        std::lock_guard lock(mutex_);
        times_[scan] = std::move(time);
    }
    std::string mediumDateShortTime(std::chrono::system_clock::time_point) const override { return "-"; }
    std::string shortTime(std::chrono::system_clock::time_point when) const override {
        return mediumTime(when).substr(0, 5);
    }
    std::string mediumTime(std::chrono::system_clock::time_point when) const override {
        std::lock_guard lock(mutex_);
        auto found = times_.find(when);
        return found == times_.end() ? "20:14:05" : found->second;
    }

private:
    mutable std::mutex mutex_;
    std::map<std::chrono::system_clock::time_point, std::string> times_;
};

struct Scene {
    QTemporaryDir settings; // mutes must stick: the engine follows what is stored
    std::shared_ptr<ManualMainQueue> mainQueue = std::make_shared<ManualMainQueue>();
    std::shared_ptr<ManualSerialQueue> scans = ManualSerialQueue::create();
    std::shared_ptr<SimulatedMachine> machine;
    std::shared_ptr<StoryDates> dates = std::make_shared<StoryDates>();
    std::unique_ptr<FramewellAppDelegate> delegate;

    explicit Scene(const std::string& machineDir) : machine(SimulatedMachine::load(machineDir)) {
        delegate = std::make_unique<FramewellAppDelegate>(Services{
            .machine = machine->services(),
            .dates = dates,
            .defaults = std::make_shared<JsonFileUserDefaults>(
                std::filesystem::path(settings.filePath("settings.json").toStdString())),
            .loginItem = std::make_shared<ManualLoginItem>(),
            .clipboard = std::make_shared<RecordingClipboard>(),
            .mainQueue = mainQueue,
            .makeSerialQueue = scans->factory(),
        });
        settle();
    }
    void settle() {
        do {
            mainQueue->runDue();
        } while (scans->runAll() > 0);
        mainQueue->runDue();
        QCoreApplication::processEvents();
    }
};

bool save(QWidget& widget, const QString& file) {
    bool ok = widget.grab().save(file);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(file));
    return ok;
}

// A dark desktop's palette, as a dark theme gives it.
QPalette darkPalette() {
    const QColor window(0x26, 0x26, 0x26), text(0xEA, 0xEA, 0xEA);
    QPalette p(window);
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Window, window);
        p.setColor(group, QPalette::WindowText, text);
        p.setColor(group, QPalette::Base, QColor(0x1C, 0x1C, 0x1C));
        p.setColor(group, QPalette::AlternateBase, QColor(0x2E, 0x2E, 0x2E));
        p.setColor(group, QPalette::Text, text);
        p.setColor(group, QPalette::Button, QColor(0x3A, 0x3A, 0x3A));
        p.setColor(group, QPalette::ButtonText, text);
        p.setColor(group, QPalette::Light, QColor(0x55, 0x55, 0x55));
        p.setColor(group, QPalette::Midlight, QColor(0x44, 0x44, 0x44));
        p.setColor(group, QPalette::Mid, QColor(0x4A, 0x4A, 0x4A));
        p.setColor(group, QPalette::Dark, QColor(0x18, 0x18, 0x18));
        p.setColor(group, QPalette::Shadow, Qt::black);
        p.setColor(group, QPalette::Highlight, QColor(0x2F, 0x7B, 0xD8));
        p.setColor(group, QPalette::HighlightedText, Qt::white);
        p.setColor(group, QPalette::PlaceholderText, QColor(text.red(), text.green(), text.blue(), 128));
    }
    return p;
}

// The application's palette for one picture.
class DesktopPalette {
public:
    explicit DesktopPalette(const QPalette& palette) : saved_(QApplication::palette()) {
        QApplication::setPalette(palette);
    }
    ~DesktopPalette() { QApplication::setPalette(saved_); }

private:
    QPalette saved_;
};

// The panel as it opens under a tray icon at the top of the screen, after the scan it asks for.
bool panelShot(const QString& out, const std::string& machines, const char* machine, const char* file) {
    Scene scene(machines + "/" + machine);
    PopoverPanel panel(scene.delegate->engine(), scene.mainQueue);
    panel.openAt(QRect(600, 0, 22, 22));
    scene.settle();
    return save(panel, out + "/" + file);
}

// The watch machine after a few minutes of the user's fixes: the call app quit, then OBS, then the capture
// daemon went idle; the recent-changes group opened to see them.
bool recentChangesShot(const QString& out, const std::string& machines) {
    Scene scene(machines + "/watch-mac");
    PopoverPanel panel(scene.delegate->engine(), scene.mainQueue);
    panel.openAt(QRect(600, 0, 22, 22));
    scene.settle();
    const std::pair<std::int32_t, const char*> fixes[] = {
        {9120, "20:14:05"}, {8120, "20:14:38"}, {412, "20:16:02"}};
    for (const auto& [pid, time] : fixes) { // zoom.us, OBS, replayd
        scene.machine->send(pid, SIGKILL);
        scene.delegate->engine()->refresh();
        scene.settle();
        scene.dates->tell(scene.delegate->engine()->snapshot().checkedAt, time);
    }
    panel.view()->recentChangesGroup()->header()->click(); // the list scrolls to show the group
    scene.settle();
    return save(panel, out + "/popover-recent-changes.png");
}

// Two apps that refuse to quit: zoom.us was asked a second ago and stayed, so its card offers the forced
// quit; Discord was asked just now.
bool quitShot(const QString& out, const std::string& machines) {
    Scene scene(machines + "/refusing-apps");
    PopoverPanel panel(scene.delegate->engine(), scene.mainQueue);
    panel.openAt(QRect(600, 0, 22, 22));
    scene.settle();
    panel.view()->findingCard("zoom.us-9120")->quitButton()->click();
    panel.view()->tipsGroup()->header()->click(); // closed: room for the helpers
    panel.view()->standbyGroup()->header()->click();
    scene.settle();
    panel.view()->standbyGroup()->row("BetterDisplay-9340")->quitButton()->click();
    scene.mainQueue->advance(1);
    scene.settle();
    panel.view()->findingCard("Discord-9230")->quitButton()->click();
    scene.settle();
    return save(panel, out + "/popover-quitting.png");
}

// Two apps muted, and the group that lists them opened: each name with its own Unmute.
bool mutedShot(const QString& out, const std::string& machines) {
    Scene scene(machines + "/blocking-mac");
    PopoverPanel panel(scene.delegate->engine(), scene.mainQueue);
    panel.openAt(QRect(600, 0, 22, 22));
    scene.settle();
    for (const char* id : {"Loom-4410", "DisplayLink Manager-3301"}) {
        panel.view()->findingCard(id)->muteButton()->click();
        scene.settle();
    }
    panel.view()->mutedGroup()->header()->click();
    scene.settle();
    return save(panel, out + "/popover-muted.png");
}

bool trayShot(const QString& file) {
    struct State {
        const char* symbol;
        std::optional<std::string> count;
    };
    const State states[] = {{"play.tv", {}},           {"eye.trianglebadge.exclamationmark", {}},
                            {"play.slash.fill", "1"},  {"play.slash.fill", "3"},
                            {"play.slash.fill", "12"}, {"play.slash.fill", "100"}};
    const int sizes[] = {16, 22, 32};
    const int columns = static_cast<int>(std::size(states));
    const int cell = 44, margin = 10, panelWidth = 2 * margin + columns * cell;
    // Panels whose colour the desktop told (dark, light), then panels of a desktop that tells nothing, where
    // the icon brings its own plate (dark, light); one row per icon size.
    struct Panel {
        QColor colour;
        bool told;
    };
    const Panel panels[] = {{QColor(0x20, 0x20, 0x20), true},
                            {QColor(0xDC, 0xDC, 0xDC), true},
                            {QColor(0x35, 0x35, 0x35), false},
                            {QColor(0xF6, 0xF5, 0xF4), false}};
    const int panelCount = static_cast<int>(std::size(panels));
    QImage strip(panelCount * panelWidth, 2 * margin + 3 * cell, QImage::Format_ARGB32);
    QPainter painter(&strip);
    for (int p = 0; p < panelCount; ++p) {
        int left = p * panelWidth;
        painter.fillRect(left, 0, panelWidth, strip.height(), panels[p].colour);
        TrayIconPainter::Look look = TrayIconPainter::lookFor(
            panels[p].told ? std::optional<QColor>(TrayIconPainter::glyphFor(panels[p].colour))
                           : std::nullopt);
        for (int row = 0; row < 3; ++row) {
            for (int i = 0; i < columns; ++i) {
                TrayItemModel model{states[i].symbol, states[i].count, "", ""};
                int inset = (cell - sizes[row]) / 2;
                painter.drawImage(left + margin + i * cell + inset, margin + row * cell + inset,
                                  TrayIconPainter::image(model, sizes[row], look));
            }
        }
    }
    painter.end();
    bool ok = strip.scaled(strip.size() * 2, Qt::KeepAspectRatio, Qt::FastTransformation).save(file);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(file));
    return ok;
}

// The tray icon's menu, the first-run hint and the About box, in a Linux desktop's words.
bool trayWordsShots(const QString& out) {
    const InterfaceWords& words = InterfaceWords::of(Platform::linuxDesktop);
    bool ok = true;
    TrayMenu menu;
    QList<TrayIcon::MenuEntry> entries;
    for (const TrayMenuEntry& entry : trayMenuEntries(words, true)) {
        entries.append({.text = QString::fromStdString(entry.text), .checked = entry.checked});
    }
    menu.setEntries(entries);
    menu.menu()->adjustSize();
    ok &= save(*menu.menu(), out + "/tray-menu.png");
    FirstRunHint hint(words);
    hint.openAt(QRect(1500, 0, 22, 22), std::nullopt);
    QCoreApplication::processEvents();
    ok &= save(hint, out + "/first-run-hint.png");
    AboutBox about(words);
    about.present();
    QCoreApplication::processEvents();
    ok &= save(about, out + "/about.png");
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QFont font("DejaVu Sans");
    font.setPointSize(10); // what desktops commonly set; the popover's text follows it
    QApplication::setFont(font);
    if (argc < 3) {
        std::fprintf(stderr, "usage: framewell-screenshots OUTPUT_DIR MACHINES_DIR\n");
        return 2;
    }
    QString out = QString::fromLocal8Bit(argv[1]);
    std::string machines = argv[2];
    QDir().mkpath(out);

    bool ok = true;
    ok &= panelShot(out, machines, "clear-mac", "popover-clear.png");
    ok &= panelShot(out, machines, "watch-mac", "popover-watch.png");
    ok &= panelShot(out, machines, "blocking-mac", "popover-blocking.png");
    ok &= panelShot(out, machines, "many-findings", "popover-many-findings.png");
    ok &= panelShot(out, machines, "linux-mirrored", "popover-linux.png");
    {
        DesktopPalette dark(darkPalette());
        ok &= panelShot(out, machines, "watch-mac", "popover-watch-dark.png");
        ok &= panelShot(out, machines, "blocking-mac", "popover-blocking-dark.png");
    }
    {
        Scene scene(machines + "/clear-mac");
        scene.delegate->showResults();
        scene.settle();
        ok &= save(*scene.delegate->results(), out + "/results-window.png");
    }
    {
        // Made larger by the user: wider cards, and the whole list without scrolling.
        Scene scene(machines + "/blocking-mac");
        scene.delegate->showResults();
        scene.settle();
        scene.delegate->results()->resize(540, 900);
        scene.settle();
        ok &= save(*scene.delegate->results(), out + "/results-window-resized.png");
    }
    ok &= recentChangesShot(out, machines);
    ok &= quitShot(out, machines);
    ok &= mutedShot(out, machines);
    ok &= trayShot(out + "/tray-icons.png");
    ok &= trayWordsShots(out);
    return ok ? 0 : 1;
}
