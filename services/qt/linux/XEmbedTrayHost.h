#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <QAbstractNativeEventFilter>
#include <QColor>
#include <QTimer>
#include <xcb/xcb.h>

namespace framewell {

// The XEmbed tray host of the application's X screen (the owner of the _NET_SYSTEM_TRAY_Sn selection), as
// far as it tells before an icon docks: the colour it asks symbolic icons to take (_NET_SYSTEM_TRAY_COLORS,
// which GTK-based panels publish), and the colour of its strip (XEmbedStrip). Uses the toolkit's X
// connection, on the main thread.
class XEmbedTrayHost final : public QAbstractNativeEventFilter {
public:
    // How long a host that has just appeared is given to draw its strip: it is read every check until two
    // reads agree with an icon docked, for at most maxSettleChecks.
    static constexpr int settleCheckMs = 100;
    static constexpr int maxSettleChecks = 15;

    // Nothing when the application does not run on X11.
    static std::unique_ptr<XEmbedTrayHost> attach();
    ~XEmbedTrayHost() override;
    XEmbedTrayHost(const XEmbedTrayHost&) = delete;
    XEmbedTrayHost& operator=(const XEmbedTrayHost&) = delete;

    struct Look {
        std::optional<QColor> foreground; // what the host asks for
        std::optional<QColor> strip;
        // The host appeared moments ago and tells no foreground: its strip may not show its own colour
        // yet (trayer announces itself before it paints).
        bool settling = false;
    };
    // Nothing when no host owns the selection now.
    std::optional<Look> look();

    // Runs when a host takes the selection (a first one, or a restarted panel), before the toolkit docks
    // the icon there, so that the icon the host first draws is the one set now; and again once that host
    // has settled.
    std::function<void()> onChanged;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    struct Reading {
        Look look;
        int dockedIcons = 0;
    };

    XEmbedTrayHost(xcb_connection_t* connection, const xcb_screen_t* screen, int screenNumber);
    std::optional<Reading> readNow() const;
    void checkSettled();
    void notify();

    xcb_connection_t* connection_;
    const xcb_screen_t* screen_;
    xcb_atom_t selection_;
    xcb_atom_t manager_;
    xcb_atom_t colours_;
    QTimer settle_;
    bool settling_ = false;
    int settleChecks_ = 0;
    std::optional<QRgb> lastStrip_;
};

} // namespace framewell
