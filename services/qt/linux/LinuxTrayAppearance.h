#pragma once

#include "PortalColourScheme.h"
#include "services/qt/TrayAppearance.h"
#include "XEmbedTrayHost.h"

#include <memory>

namespace framewell {

// The Linux desktop's word on the tray's panel. Which tray shows the icon decides what counts: Qt shows it
// as a StatusNotifierItem when a StatusNotifier host is registered at start (and stays with that), else
// docks it in the XEmbed tray. An XEmbed host tells its own colours before the icon docks; a
// StatusNotifier host tells nothing, and draws the pixels as sent, so there the desktop's light or dark
// preference decides (the portal's colour scheme; on KDE, whose panels follow it, the palette). With
// nothing to go by the answer is nothing, and the caller keeps its default.
class LinuxTrayAppearance final : public TrayAppearance {
public:
    explicit LinuxTrayAppearance(GlyphForPanel glyphForPanel);
    std::optional<QColor> glyphColour() override;

private:
    std::optional<QColor> fromColourScheme() const;

    GlyphForPanel glyphForPanel_;
    bool statusNotifierHost_;
    std::unique_ptr<XEmbedTrayHost> xembed_;
    PortalColourScheme scheme_;
};

} // namespace framewell
