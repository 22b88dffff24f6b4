// framewell-screenshots OUTPUT_DIR MACHINES_DIR: draws the popover for the example machines, the results
// window and the tray icons to PNG files, as a user would see them. Runs on any Qt platform, offscreen
// included; set QT_SCALE_FACTOR=2 for sharp pictures.

#include "services/linux/JsonFileUserDefaults.h"
#include "services/manual/ManualLoginItem.h"
#include "services/manual/ManualMainQueue.h"
#include "services/manual/ManualSerialQueue.h"
#include "services/manual/RecordingPasteboard.h"
#include "services/simulated/SimulatedMachine.h"
#include "ui/shell/FramewellAppDelegate.h"
#include "ui/shell/PopoverPanel.h"
#include "ui/shell/ResultsWindow.h"
#include "ui/shell/TrayIconPainter.h"
#include "ui/widgets/DisclosureHeader.h"
#include "ui/widgets/PopoverView.h"
#include "ui/widgets/StandbyGroup.h"

#include <cstdio>
#include <filesystem>
#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

namespace {

using namespace framewell;

// Returns constant texts whatever time is passed in, so the pictures do not change with the clock.
class FixedDates final : public DateFormatter {
public:
    std::string mediumDateShortTime(std::chrono::system_clock::time_point) const override { return "-"; }
    std::string shortTime(std::chrono::system_clock::time_point) const override { return "20:14"; }
};

// One example machine with its own app delegate and hand-driven queues, so nothing on them runs
// until settle() is called. The delegate is declared last and is therefore destroyed first, before
// the scene lets go of the queues.
struct Scene {
    std::shared_ptr<ManualMainQueue> mainQueue = std::make_shared<ManualMainQueue>();
    std::shared_ptr<ManualSerialQueue> scans = ManualSerialQueue::create();
    std::unique_ptr<FramewellAppDelegate> delegate;

    explicit Scene(const std::string& machine) {
        delegate = std::make_unique<FramewellAppDelegate>(Services{
            .machine = SimulatedMachine::load(machine)->services(),
            .dates = std::make_shared<FixedDates>(),
            .defaults = std::make_shared<JsonFileUserDefaults>(std::filesystem::path()),
            .loginItem = std::make_shared<ManualLoginItem>(),
            .pasteboard = std::make_shared<RecordingPasteboard>(),
            .mainQueue = mainQueue,
            .makeSerialQueue = scans->factory(),
        });
        settle();
    }
    // Main-queue work can request scans and scans can post results back, so the two alternate
    // until a pass runs no scan. If startup requests one scan, the first pass runs it, the second
    // handles its result and finds none, and the loop ends. Work that requested a new scan each
    // time would never let it end. Qt's own pending events come last.
    void settle() {
        do {
            mainQueue->runDue();
        } while (scans->runAll() > 0);
        mainQueue->runDue();
        QCoreApplication::processEvents();
    }
};

bool save(QWidget& widget, const QString& file) {
    // grab() renders the widget itself instead of copying the screen, so the picture has no title
    // bar and works offscreen.
    bool ok = widget.grab().save(file);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(file));
    return ok;
}

// Each picture gets a fresh scene, so clicks and scrolling in one do not carry over to the next.
// `arrange` runs on a settled panel, and the scene settles again afterwards so that its effects
// are in the picture.
bool panelShot(const QString& out, const std::string& machines, const char* machine, const char* file,
               const std::function<void(PopoverView&, Scene&)>& arrange = {}) {
    Scene scene(machines + "/" + machine);
    PopoverPanel panel(scene.delegate->engine(), scene.mainQueue);
    panel.openAt(QRect(600, 0, 22, 22));
    scene.settle();
    if (arrange) {
        arrange(*panel.view(), scene);
        scene.settle();
    }
    return save(panel, out + "/" + file);
}

bool trayShot(const QString& file) {
    struct State {
        const char* symbol;
        std::optional<std::string> count;
    };
    // Two states without a count, then counts of one, two and three digits, to show how the layout
    // narrows.
    const State states[] = {{"play.tv", {}},           {"eye.trianglebadge.exclamationmark", {}},
                            {"play.slash.fill", "1"},  {"play.slash.fill", "3"},
                            {"play.slash.fill", "12"}, {"play.slash.fill", "100"}};
    // The literal 3 in the strip's height and in the row loop goes with these three sizes.
    const int sizes[] = {16, 22, 32};
    const int columns = static_cast<int>(std::size(states));
    // Six columns give a panel width of 2 * 10 + 6 * 44 = 284, so the strip is 568 by 152 and is
    // saved at 1136 by 304.
    const int cell = 44, margin = 10, panelWidth = 2 * margin + columns * cell;
    // A dark panel on the left, a light one on the right; one row per icon size.
    const QColor panels[] = {QColor(0x20, 0x20, 0x20), QColor(0xDC, 0xDC, 0xDC)};
    // A new QImage holds undefined pixels; the two panel fills below cover the whole strip.
    QImage strip(2 * panelWidth, 2 * margin + 3 * cell, QImage::Format_ARGB32);
    QPainter painter(&strip);
    for (int p = 0; p < 2; ++p) {
        int left = p * panelWidth;
        painter.fillRect(left, 0, panelWidth, strip.height(), panels[p]);
        // The dark panel's lightness is about 0.13 and the light one's about 0.86, on either side
        // of glyphFor()'s limit of 0.55, so both glyph colours appear.
        QColor glyph = TrayIconPainter::glyphFor(panels[p]);
        for (int row = 0; row < 3; ++row) {
            for (int i = 0; i < columns; ++i) {
                MenuBarItemModel model{states[i].symbol, states[i].count, ""};
                // Centres the icon in its cell: 14 pixels in for size 16, 11 for 22 and 6 for 32.
                int inset = (cell - sizes[row]) / 2;
                painter.drawImage(left + margin + i * cell + inset, margin + row * cell + inset,
                                  TrayIconPainter::image(model, sizes[row], glyph));
            }
        }
    }
    painter.end();
    // Fast scaling turns each pixel into a plain 2x2 block, so the icons' real pixels stay
    // visible.
    bool ok = strip.scaled(strip.size() * 2, Qt::KeepAspectRatio, Qt::FastTransformation).save(file);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(file));
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    // QApplication takes its own options, such as -platform, out of argc and argv, so the count
    // below covers only what is left.
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: framewell-screenshots OUTPUT_DIR MACHINES_DIR\n");
        return 2;
    }
    QString out = QString::fromLocal8Bit(argv[1]);
    std::string machines = argv[2];
    QDir().mkpath(out);

    // `&=` does not short-circuit: after a failed picture the rest are still drawn, and the exit
    // status is 1.
    bool ok = true;
    ok &= panelShot(out, machines, "clear-mac", "popover-clear.png");
    ok &= panelShot(out, machines, "watch-mac", "popover-watch.png", [](PopoverView& view, Scene& scene) {
        view.standbyGroup()->header()->click(); // show the other open helpers, scrolled into view
        // The scroll range grows only once the opened group is laid out, so the maximum is read
        // after settling.
        scene.settle();
        view.scrollArea()->verticalScrollBar()->setValue(view.scrollArea()->verticalScrollBar()->maximum());
    });
    ok &= panelShot(out, machines, "blocking-mac", "popover-blocking.png");
    ok &=
        panelShot(out, machines, "many-findings", "popover-many-findings.png", [](PopoverView& view, Scene&) {
            view.scrollArea()->verticalScrollBar()->setValue(120); // part-way down, as a user scrolls
        });
    {
        Scene scene(machines + "/blocking-mac");
        scene.delegate->showResults();
        scene.settle();
        ok &= save(*scene.delegate->results(), out + "/results-window.png");
    }
    ok &= trayShot(out + "/tray-icons.png");
    return ok ? 0 : 1;
}
