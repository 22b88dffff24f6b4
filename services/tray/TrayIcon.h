#pragma once

#include <functional>
#include <optional>
#include <QIcon>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

namespace framewell {

// The application's icon in the desktop's tray (on the Mac, the menu bar), with its tooltip and its menu.
// Which host shows it is the platform's business: the toolkit's tray, or a protocol of the desktop's own
// that the platform's tray wiring speaks (TrayServices::makeTrayIcon). The icon opens its menu itself,
// the way its host expects (a right click, or the host's own drawing of the menu); the interface only
// says what the menu holds and what a choice does. Main thread.
class TrayIcon {
public:
    enum class Click { primary, context, middle };
    struct Activation {
        Click click;
        // The screen point the host named for the click (a StatusNotifier host's x and y), when it did.
        std::optional<QPoint> at;
    };
    // What shows the icon now: nothing (no tray on this desktop, or not yet), the toolkit's tray (XEmbed on
    // X11; the Mac's menu bar), or a StatusNotifier host, which draws the pixels as sent and tells nothing
    // of its panel.
    enum class Host { none, toolkit, statusNotifier };
    // One entry of the menu: a command, a check box (`checked` set: whether it is ticked), or a separator
    // (an empty text).
    struct MenuEntry {
        QString text;
        std::optional<bool> checked = std::nullopt;
        bool operator==(const MenuEntry&) const = default;
    };

    virtual ~TrayIcon() = default;

    // Each size in the icon is drawn for itself; hosts pick the one they draw.
    virtual void setIcon(const QIcon& icon) = 0;
    virtual const QIcon& icon() const = 0;
    // Where the host sets a title apart (a StatusNotifier host), the first line of `text` is the title and
    // the lines under it its text.
    virtual void setToolTip(const QString& text) = 0;
    virtual const QString& toolTip() const = 0;
    // The menu's entries in order. Choosing one calls onMenuEntry with its index in this list, on a later
    // turn of the event loop than the click; a check box is not ticked or cleared by the click itself, only
    // by the next setMenu.
    virtual void setMenu(const QList<MenuEntry>& entries) = 0;
    // In the tray or not. An icon that is shown while no host is there appears when one comes.
    virtual void setShown(bool shown) = 0;
    virtual bool isShown() const = 0;

    // Where the icon is on screen, when its host tells (StatusNotifier hosts do not).
    virtual std::optional<QRect> geometry() const = 0;
    virtual Host host() const = 0;

    std::function<void(const Activation&)> onActivated;
    std::function<void(int entry)> onMenuEntry;
    // The host changed: one appeared, went, or the icon moved to another kind of host.
    std::function<void()> onHostChanged;
};

} // namespace framewell
