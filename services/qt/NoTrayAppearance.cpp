#include "TrayAppearance.h"

namespace framewell {

// Platforms whose menu bar recolours the icon itself (the Mac, where the icon is a template image) need
// no word from the desktop, and must not look at the screen behind the icon: reading it there asks the
// user for the screen-recording permission.
std::unique_ptr<TrayAppearance> TrayAppearance::forThisDesktop(GlyphForPanel) {
    return nullptr;
}

} // namespace framewell
