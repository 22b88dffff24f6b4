#pragma once

#include "PortalColourScheme.h"
#include "services/tray/TrayAppearance.h"
#include "services/tray/TrayIcon.h"
#include "XEmbedTrayHost.h"

#include <memory>

namespace framewell {

// The Linux desktop's word on the tray's panel. Which host shows the icon decides what counts (the icon
// may move between them as panels come and go). An XEmbed host tells its own colours before the icon
// docks; a StatusNotifier host tells nothing, and draws the pixels as sent, so there the desktop's
// preference decides: the portal's colour scheme; on KDE, whose panels follow it, the palette; a dark GTK
// theme (XSETTINGS, GTK_THEME, settings.ini). With nothing to go by the answer is nothing, and the
// caller draws an icon that holds on any panel.
class LinuxTrayAppearance final : public TrayAppearance {
public:
    // `icon` outlives this.
    LinuxTrayAppearance(GlyphForPanel glyphForPanel, const TrayIcon& icon);
    std::optional<QColor> glyphColour() override;

private:
    std::optional<QColor> fromColourScheme() const;

    GlyphForPanel glyphForPanel_;
    const TrayIcon& icon_;
    std::unique_ptr<XEmbedTrayHost> xembed_;
    PortalColourScheme scheme_;
};

} // namespace framewell
