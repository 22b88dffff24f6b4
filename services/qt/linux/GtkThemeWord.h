#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace framewell {

// What GTK desktops say of their theme: the XSETTINGS manager's Net/ThemeName (xfsettingsd, MATE's and
// Cinnamon's settings daemons), GTK_THEME, and gtk-application-prefer-dark-theme or gtk-theme-name in
// the user's GTK settings.ini. Only a dark word is taken: a light theme says little of the panel, which
// is often dark all the same (Xfce's panel in dark mode, Cinnamon's, GNOME's top bar).
class GtkThemeWord {
public:
    // True when the desktop states a dark theme now. Reads Qt's X connection when there is one (main
    // thread) and at most two small files.
    static bool statesDark();

    // A theme name with "dark" as one of its words ("Adwaita-dark", "Arc-Dark", "Adwaita:dark").
    static bool darkThemeName(std::string_view name);
    // The Net/ThemeName string of an _XSETTINGS_SETTINGS property; nothing when the block is malformed or
    // holds no such string.
    static std::optional<std::string> themeNameInXSettings(std::string_view block);
    // True when the [Settings] group of a GTK settings.ini prefers dark or names a dark theme.
    static bool darkInGtkSettings(std::string_view ini);

private:
    static std::optional<std::string> xsettingsThemeName();
};

} // namespace framewell
