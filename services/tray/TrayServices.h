#pragma once

#include "DesktopNotices.h"
#include "services/Clipboard.h"
#include "services/MainQueue.h"
#include "services/SingleInstance.h"
#include "TrayAppearance.h"
#include "TrayIcon.h"
#include "WindowSystem.h"

#include <functional>
#include <memory>

namespace framewell {

// What the tray application needs of its platform beyond Services: one bundle, which the platform's tray
// wiring in app/ builds and hands to the interface (FramewellApp::run). The toolkit sets the order. Whether
// this launch runs at all is settled before the application object exists, so that a later launch hands
// over and leaves without loading the toolkit's event loop; what lives on that loop can only be made once
// the object does. The interface calls each member once, on the main thread, in the order below, and a
// later launch calls only the first (makeNotices is called once for each of its users). Every member is
// set.
struct TrayServices {
    // Before the application object: this launch's place among the user's tray apps. Never null, and it
    // never fails; a launch that cannot take part runs alone, and its note() says why.
    std::function<std::unique_ptr<SingleInstance>()> claimInstance;

    // Once the application object exists, before the engine is made: the main queue on the toolkit's event
    // loop, which the engine and every view use.
    std::function<std::shared_ptr<MainQueue>()> makeMainQueue;
    // Then: the desktop's clipboard, which the report is copied to.
    std::function<std::shared_ptr<Clipboard>()> makeClipboard;
    // Then: the icon in the desktop's tray, named `title` where its host names items. Never null.
    std::function<std::unique_ptr<TrayIcon>(const QString& title)> makeTrayIcon;
    // Then, as the tray item is made and before its first picture: what the desktop says of the panel that
    // shows `icon` (which outlives it), turned into a glyph colour by the interface's `glyphForPanel`.
    // Null where the menu bar recolours the icon itself (the Mac), where nothing may read the screen
    // behind the icon.
    std::function<std::unique_ptr<TrayAppearance>(TrayAppearance::GlyphForPanel glyphForPanel,
                                                  const TrayIcon& icon)>
        makeAppearance;
    // Then: what the window system lets the panel and the results window do (where the panel goes, and a
    // later launch's activation token).
    std::function<std::shared_ptr<WindowSystem>()> makeWindowSystem;
    // Then: the desktop's notices, for a note that cannot go beside the icon because nothing tells where
    // the icon is, and, once the engine exists, again for telling that something starts capturing: each
    // object keeps its own notices. Its result is null where the platform has none.
    std::function<std::unique_ptr<DesktopNotices>()> makeNotices;
};

} // namespace framewell
