/*
 * Looks for a sign that the desktop's GTK theme is dark, and stops at the first one found.
 * statesDark asks GTK_THEME, then the XSETTINGS property on the X server, then the user's two
 * settings files. xsettingsThemeName fetches the property and themeNameInXSettings walks its bytes
 * with Fields; fileHead and darkInGtkSettings do the same work for the files. Theme names from all
 * of them are judged by darkThemeName. A source that is absent counts as silent, so false means
 * that nothing said dark, not that the theme is light.
 */
#include "GtkThemeWord.h"

#include "XcbReplies.h"

#include <algorithm>
#include <cstdint>
#include <fcntl.h>
#include <QByteArray>
#include <QGuiApplication>
#include <QStandardPaths>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace framewell {

namespace {

constexpr std::size_t maxSettingsFile = 64 * 1024;
constexpr uint32_t maxXSettingsLongs = 64 * 1024; // 256 KiB

std::string lower(std::string_view text) {
    std::string out(text);
    // Changes A to Z alone, so the result does not hang on the C locale and UTF-8 bytes pass
    // through as they are.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return out;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

// A reader of the property's fields in the block's own byte order; every read checks the bounds.
class Fields {
public:
    Fields(std::string_view bytes, bool bigEndian) : bytes_(bytes), big_(bigEndian) {}
    bool skip(std::size_t n) {
        // at_ stays within the block, so this subtraction cannot wrap, whereas at_ + n could for a
        // huge n.
        if (bytes_.size() - at_ < n) {
            return false;
        }
        at_ += n;
        return true;
    }
    std::optional<uint32_t> card(std::size_t width) {
        if (bytes_.size() - at_ < width) {
            return std::nullopt;
        }
        uint32_t value = 0;
        // Takes the most significant byte first in either order: bytes 01 02 give 258 in a
        // big-endian block and 513 in a little-endian one. The width may be 4 at most.
        for (std::size_t i = 0; i < width; ++i) {
            auto byte = static_cast<unsigned char>(bytes_[at_ + (big_ ? i : width - 1 - i)]);
            value = (value << 8) | byte;
        }
        at_ += width;
        return value;
    }
    std::optional<std::string_view> text(std::size_t n) {
        if (bytes_.size() - at_ < n) {
            return std::nullopt;
        }
        std::string_view out = bytes_.substr(at_, n);
        at_ += n;
        // Texts are padded to a multiple of four: 13 bytes are followed by 3 more, and the outer
        // remainder makes that 0, not 4, for a length of 12.
        if (!skip((4 - n % 4) % 4)) {
            return std::nullopt;
        }
        return out;
    }

private:
    std::string_view bytes_;
    bool big_;
    std::size_t at_ = 0;
};

// The start of a regular file; nothing for anything else (a FIFO there must not hold up the main thread).
std::string fileHead(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return {};
    }
    std::string text;
    struct stat status {};
    // The type is read from the open descriptor, so the file checked is the file read.
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        text.resize(maxSettingsFile);
        ssize_t got = ::read(fd, text.data(), text.size());
        text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    }
    ::close(fd);
    return text;
}

} // namespace

bool GtkThemeWord::darkThemeName(std::string_view name) {
    std::string words = lower(name);
    std::size_t start = 0;
    // Whole words are compared: "Arc-Dark" splits into "arc" and "dark" and matches, "Darkly" does
    // not. After the last word start is one past the size, which ends the loop.
    while (start <= words.size()) {
        std::size_t end = words.find_first_of("-_: .", start);
        if (end == std::string::npos) {
            end = words.size();
        }
        if (std::string_view(words).substr(start, end - start) == "dark") {
            return true;
        }
        start = end + 1;
    }
    return false;
}

std::optional<std::string> GtkThemeWord::themeNameInXSettings(std::string_view block) {
    if (block.empty() || (block[0] != 0 && block[0] != 1)) {
        return std::nullopt;
    }
    Fields fields(block, block[0] == 1); // LSBFirst 0, MSBFirst 1, as in X's own byte-order constants
    // The header is the order byte, three unused bytes and a serial; the number of settings
    // follows.
    if (!fields.skip(4) || !fields.card(4)) {
        return std::nullopt;
    }
    std::optional<uint32_t> count = fields.card(4);
    if (!count) {
        return std::nullopt;
    }
    // The count comes from another program, but a pass uses up at least 8 bytes or returns, so a
    // count that is too large ends with the block.
    for (uint32_t i = 0; i < *count; ++i) {
        std::optional<uint32_t> type = fields.card(1);
        std::optional<uint32_t> nameLength = fields.skip(1) ? fields.card(2) : std::nullopt;
        std::optional<std::string_view> name = nameLength ? fields.text(*nameLength) : std::nullopt;
        // The four bytes after the name are the setting's serial, read just to step over it.
        if (!type || !name || !fields.card(4)) {
            return std::nullopt;
        }
        switch (*type) {
        case 0: // integer
            if (!fields.skip(4)) {
                return std::nullopt;
            }
            break;
        case 1: { // string
            std::optional<uint32_t> length = fields.card(4);
            std::optional<std::string_view> value = length ? fields.text(*length) : std::nullopt;
            if (!value) {
                return std::nullopt;
            }
            if (*name == "Net/ThemeName") {
                return std::string(*value);
            }
            break;
        }
        case 2: // colour
            if (!fields.skip(8)) {
                return std::nullopt;
            }
            break;
        // The size of an unknown type's value is unknown too, so the next setting cannot be found.
        default:
            return std::nullopt;
        }
    }
    return std::nullopt;
}

bool GtkThemeWord::darkInGtkSettings(std::string_view ini) {
    bool inSettings = false;
    while (!ini.empty()) {
        std::size_t end = ini.find('\n');
        // On a last line without a newline, end is npos and substr takes all that is left.
        std::string_view line = trimmed(ini.substr(0, end));
        ini.remove_prefix(end == std::string_view::npos ? ini.size() : end + 1);
        if (line.empty() || line.front() == '#' || line.front() == ';') {
            continue;
        }
        if (line.front() == '[') {
            inSettings = line == "[Settings]";
            continue;
        }
        std::size_t equals = line.find('=');
        if (!inSettings || equals == std::string_view::npos) {
            continue;
        }
        std::string_view key = trimmed(line.substr(0, equals));
        std::string value = lower(trimmed(line.substr(equals + 1)));
        // A value of 0 does not settle the matter; a theme name in the same file may still say
        // dark.
        if (key == "gtk-application-prefer-dark-theme" && (value == "1" || value == "true")) {
            return true;
        }
        if (key == "gtk-theme-name" && darkThemeName(value)) {
            return true;
        }
    }
    return false;
}

std::optional<std::string> GtkThemeWord::xsettingsThemeName() {
    using namespace xcbreplies;
    // The interface is null when Qt runs on another platform than X11, such as Wayland.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection || xcb_connection_has_error(connection)) {
        return std::nullopt;
    }
    QByteArray display = qgetenv("DISPLAY");
    char* host = nullptr;
    int number = 0, screen = 0;
    // The manager is chosen by screen: a DISPLAY of ":0.1" leads to _XSETTINGS_S1, and one that
    // cannot be parsed to screen 0.
    if (display.isEmpty() || xcb_parse_display(display.constData(), &host, &number, &screen) == 0) {
        screen = 0;
    }
    std::free(host);
    xcb_atom_t selection = atom(connection, ("_XSETTINGS_S" + std::to_string(screen)).c_str());
    auto owner = answer<xcb_get_selection_owner_reply_t>(
        connection, xcb_get_selection_owner(connection, selection), xcb_get_selection_owner_reply);
    if (!owner || owner->owner == XCB_WINDOW_NONE) {
        return std::nullopt;
    }
    xcb_atom_t settings = atom(connection, "_XSETTINGS_SETTINGS");
    auto reply = property(connection, owner->owner, settings, settings, maxXSettingsLongs);
    if (!reply || reply->format != 8) {
        return std::nullopt;
    }
    // The view points into the reply, which has to live until the parser has copied the name out.
    std::string_view block(static_cast<const char*>(xcb_get_property_value(reply.get())),
                           static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
    return themeNameInXSettings(block);
}

bool GtkThemeWord::statesDark() {
    if (darkThemeName(qEnvironmentVariable("GTK_THEME").toStdString())) {
        return true;
    }
    if (std::optional<std::string> name = xsettingsThemeName(); name && darkThemeName(*name)) {
        return true;
    }
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    for (const char* file : {"/gtk-3.0/settings.ini", "/gtk-4.0/settings.ini"}) {
        if (darkInGtkSettings(fileHead((config + QLatin1String(file)).toStdString()))) {
            return true;
        }
    }
    return false;
}

} // namespace framewell
