/*
 * Checks how a dark desktop theme is recognised: a theme name is looked up in a binary XSETTINGS
 * block, and names and the text of a GTK settings file are judged dark or not. A small builder
 * assembles the blocks in either byte order and updates the count in the head after every setting,
 * so its bytes form a whole block at any point. The tests then cut or overwrite those bytes, and
 * the lookup must answer with nothing rather than read on.
 */
#include "services/qt/linux/GtkThemeWord.h"

#include <gtest/gtest.h>
#include <string>

namespace framewell {
namespace {

// An _XSETTINGS_SETTINGS block as a settings manager writes it, in either byte order.
class Block {
public:
    explicit Block(bool bigEndian) : big_(bigEndian) {
        bytes_ += static_cast<char>(bigEndian ? 1 : 0);
        bytes_ += std::string(3, '\0');
        card(7, 4); // serial
        // The offset is 8: four bytes for the byte order and its padding, four for the serial.
        // counted() rewrites the zero placed here.
        count_ = bytes_.size();
        card(0, 4);
    }
    Block& integer(const std::string& name, int value) {
        header(0, name);
        card(static_cast<uint32_t>(value), 4);
        return counted();
    }
    Block& text(const std::string& name, const std::string& value) {
        header(1, name);
        card(static_cast<uint32_t>(value.size()), 4);
        padded(value);
        return counted();
    }
    Block& colour(const std::string& name) {
        header(2, name);
        // A colour has a fixed eight bytes and no length field, so a reader must know the width to
        // reach the next setting.
        bytes_ += std::string(8, '\xff');
        return counted();
    }
    std::string bytes() const { return bytes_; }

private:
    void card(uint32_t value, int width) {
        for (int i = 0; i < width; ++i) {
            // With value 7 and width 4, MSB first shifts by 24, 16, 8, 0 and gives 00 00 00 07;
            // LSB first gives 07 00 00 00.
            int shift = 8 * (big_ ? width - 1 - i : i);
            bytes_ += static_cast<char>((value >> shift) & 0xFF);
        }
    }
    void padded(const std::string& text) {
        bytes_ += text;
        // The 13 characters of Net/ThemeName get three zeros. The outer remainder turns 4 into 0,
        // so the 12 of Adwaita-dark get none.
        bytes_ += std::string((4 - text.size() % 4) % 4, '\0');
    }
    void header(int type, const std::string& name) {
        bytes_ += static_cast<char>(type);
        bytes_ += '\0';
        card(static_cast<uint32_t>(name.size()), 2);
        padded(name);
        card(3, 4); // last-change serial
    }
    // Cuts the block back to the count, writes the new one and puts back what followed the old
    // four bytes.
    Block& counted() {
        ++settings_;
        std::string saved = bytes_;
        bytes_.resize(count_);
        card(settings_, 4);
        bytes_ += saved.substr(count_ + 4);
        return *this;
    }
    bool big_;
    std::string bytes_;
    std::size_t count_ = 0;
    uint32_t settings_ = 0;
};

TEST(GtkThemeWord, TheThemeNameIsFoundAmongOtherSettingsInEitherByteOrderAndMalformedBlocksTellNothing) {
    for (bool big : {false, true}) {
        SCOPED_TRACE(big ? "MSB first" : "LSB first");
        std::string block = Block(big)
                                .integer("Net/DoubleClickTime", 400)
                                .colour("Gtk/Colour")
                                .text("Gtk/FontName", "Sans 10")
                                .text("Net/ThemeName", "Adwaita-dark")
                                .bytes();
        EXPECT_EQ(GtkThemeWord::themeNameInXSettings(block), "Adwaita-dark");
        // The last setting takes 40 bytes: 20 for type, length and padded name, 4 for its serial,
        // 4 for the value's length and 12 for the value. Cutting 20 leaves a name without a value;
        // cutting 1 must not give Adwaita-dar.
        for (std::size_t cut : {std::size_t{0}, std::size_t{5}, block.size() - 20, block.size() - 1}) {
            EXPECT_EQ(GtkThemeWord::themeNameInXSettings(block.substr(0, cut)), std::nullopt) << cut;
        }
    }
    std::string wrongOrder = Block(false).text("Net/ThemeName", "Adwaita-dark").bytes();
    // The mark is 0 or 1, so with any other byte the order is unknown.
    wrongOrder[0] = 'l';
    EXPECT_EQ(GtkThemeWord::themeNameInXSettings(wrongOrder), std::nullopt);
    EXPECT_EQ(GtkThemeWord::themeNameInXSettings(Block(false).integer("Net/ThemeName", 1).bytes()),
              std::nullopt);
    // A count far beyond the block ends at its end, not past it.
    std::string huge = Block(false).text("Gtk/FontName", "Sans").bytes();
    // Bytes 8 to 11 are the count. The one setting present is not the theme, so the search goes on
    // to the end.
    huge[8] = huge[9] = huge[10] = huge[11] = '\xff';
    EXPECT_EQ(GtkThemeWord::themeNameInXSettings(huge), std::nullopt);
}

TEST(GtkThemeWord, OnlyADarkWordCounts) {
    struct Case {
        const char* name;
        bool dark;
    };
    // The word counts in either case when a separator or the end of the name sets it off; Darkroom
    // runs on after it.
    for (Case c : {Case{"Adwaita-dark", true}, Case{"Arc-Dark", true}, Case{"Adwaita:dark", true},
                   Case{"Mint-Y-Dark-Aqua", true}, Case{"Breeze_Dark", true}, Case{"Adwaita", false},
                   Case{"Greybird", false}, Case{"Darkroom", false}, Case{"", false}}) {
        EXPECT_EQ(GtkThemeWord::darkThemeName(c.name), c.dark) << c.name;
    }
    EXPECT_TRUE(GtkThemeWord::darkInGtkSettings("[Settings]\ngtk-application-prefer-dark-theme=1\n"));
    EXPECT_TRUE(GtkThemeWord::darkInGtkSettings("# mine\n[Settings]\r\n gtk-theme-name = Arc-Dark \r\n"));
    EXPECT_TRUE(GtkThemeWord::darkInGtkSettings("[Settings]\ngtk-application-prefer-dark-theme=true"));
    EXPECT_FALSE(GtkThemeWord::darkInGtkSettings("[Settings]\ngtk-application-prefer-dark-theme=0\n"));
    EXPECT_FALSE(GtkThemeWord::darkInGtkSettings("[Other]\ngtk-application-prefer-dark-theme=1\n"));
    EXPECT_FALSE(GtkThemeWord::darkInGtkSettings("[Settings]\ngtk-theme-name=Adwaita\n"));
}

} // namespace
} // namespace framewell
