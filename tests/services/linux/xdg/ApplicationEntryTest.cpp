/*
 * Checks how the text of a desktop entry becomes an application's name and identity, and how a
 * window's class is matched to an entry in several data folders. The parsing tests pass whole
 * files as strings, with localeKeys() choosing which translations parse() may take. The index
 * tests write files to temporary folders, call refresh() and then look entries up. The last test
 * works on process-wide environment variables, which it saves and puts back.
 */
#include "services/linux/xdg/ApplicationEntry.h"

#include "services/linux/xdg/DesktopEntryIndex.h"
#include "tests/desktop/TempDesktopEntries.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

namespace framewell {
namespace {

using testing::TempDesktopEntries;
using Dir = TempDesktopEntries::Dir;

// The codeset goes and the modifier stays: de_AT.UTF-8@euro gives de_AT@euro, de_AT, de@euro and
// de, so the country outranks the modifier. C, POSIX and an empty locale give no keys, which
// leaves the plain Name.
TEST(ApplicationEntry, LocaleKeysMostSpecificFirst) {
    struct Case {
        const char* locale;
        std::vector<std::string> keys;
    };
    const Case cases[] = {
        {"de_AT.UTF-8@euro", {"de_AT@euro", "de_AT", "de@euro", "de"}},
        {"pt_BR.UTF-8", {"pt_BR", "pt"}},
        {"sr@latin", {"sr@latin", "sr"}},
        {"fr", {"fr"}},
        {"C", {}},
        {"C.UTF-8", {}},
        {"POSIX", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ApplicationEntry::localeKeys(c.locale), c.keys) << c.locale;
    }
}

TEST(ApplicationEntry, NameFollowsTheMessagesLocale) {
    const std::string file = "[Desktop Entry]\n"
                             "Type=Application\n"
                             "Name=Recorder\n"
                             "Name[de]=Rekorder\n"
                             "Name[de_AT]=Aufnahme\n"
                             "Name[sr@latin]=Snimac\n"
                             "Name[fr]=\n";
    struct Case {
        const char* locale;
        const char* name;
    };
    // The first key with a usable value wins. The file has no line for de_CH, so that locale falls
    // through to de and gets Rekorder; sr_RS.UTF-8@latin passes sr_RS@latin and sr_RS before it
    // meets sr@latin.
    const Case cases[] = {
        {"de_AT.UTF-8", "Aufnahme"},
        {"de_CH.UTF-8", "Rekorder"},
        {"sr_RS.UTF-8@latin", "Snimac"},
        {"en_US.UTF-8", "Recorder"},
        {"C", "Recorder"},
        {"fr_FR.UTF-8", "Recorder"}, // empty: untranslated
    };
    for (const Case& c : cases) {
        auto entry = ApplicationEntry::parse(file, "rec.desktop", ApplicationEntry::localeKeys(c.locale));
        ASSERT_TRUE(entry) << c.locale;
        EXPECT_EQ(entry->name, c.name) << c.locale;
    }
}

TEST(ApplicationEntry, ReadsOnlyTheMainGroupOfAnApplication) {
    // Carriage returns and the spaces around an equals sign must not reach the values. The action
    // group repeats Name and StartupWMClass, so a parser that ran on past the main group would
    // show it. In the file the name reads Screen\sStudio\\Pro: \s is a space, and the doubled
    // backslash is a single one.
    const std::string file = "# comment\n"
                             "[Desktop Entry]\r\n"
                             "Type = Application\r\n"
                             "Name=Screen\\sStudio\\\\Pro\r\n"
                             "StartupWMClass=screenstudio\r\n"
                             "\n"
                             "[Desktop Action new]\n"
                             "Name=New Recording\n"
                             "StartupWMClass=other\n";
    auto entry = ApplicationEntry::parse(file, "ss.desktop", {});
    ASSERT_TRUE(entry);
    EXPECT_EQ(*entry, (ApplicationEntry{.id = "ss.desktop",
                                        .name = "Screen Studio\\Pro",
                                        .startupWmClass = "screenstudio",
                                        .program = {},
                                        .flatpakId = {},
                                        .snapInstance = {}}));
}

TEST(ApplicationEntry, UnusableFilesNameNothing) {
    // In order: a type other than Application, a deleted entry, no Name, a Name that is not UTF-8,
    // the keys under another group, the keys under no group, and an empty file.
    const char* cases[] = {
        "[Desktop Entry]\nType=Link\nName=A link\nURL=https://example.org\n",
        "[Desktop Entry]\nType=Application\nName=Removed\nHidden=true\n",
        "[Desktop Entry]\nType=Application\nGenericName=No name\n",
        "[Desktop Entry]\nType=Application\nName=\xff\xfe broken\n",
        "[Other Group]\nType=Application\nName=Wrong group\n",
        "Type=Application\nName=No group\n",
        "",
    };
    for (const char* file : cases) {
        EXPECT_EQ(ApplicationEntry::parse(file, "x.desktop", {}), std::nullopt) << file;
    }
    // A broken translation falls back to the plain name rather than losing the entry.
    auto entry = ApplicationEntry::parse("[Desktop Entry]\nType=Application\nName=Plain\nName[de]=\xc3\x28\n",
                                         "x.desktop", {"de"});
    // 0xC3 opens a two-byte UTF-8 sequence that 0x28 cannot continue, so Name[de] is passed over
    // although de was asked for.
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->name, "Plain");
}

// Name= takes "\n" and other escapes: a desktop entry anyone installed under ~/.local/share/applications
// must not add a line to the report. A blank translation is untranslated; a blank Name names nothing.
TEST(ApplicationEntry, TheNameStandsInOneLine) {
    const std::string r = "\uFFFD";
    auto forged = ApplicationEntry::parse("[Desktop Entry]\nType=Application\nName=Rec\\nStatus: No obvious "
                                          "Mac display issue found\\r\xe2\x80\xae\n"
                                          "Name[de]=\\n\\t\xe2\x80\x8b\n",
                                          "x.desktop", {"de"});
    ASSERT_TRUE(forged);
    // One mark stands for each replaced character: the escaped newline after Rec, then the escaped
    // carriage return and the right-to-left override (U+202E) at the end. The German name holds
    // just a newline, a tab and a zero-width space, so it counts as blank.
    EXPECT_EQ(forged->name, "Rec" + r + "Status: No obvious Mac display issue found" + r + r);
    EXPECT_EQ(ApplicationEntry::parse("[Desktop Entry]\nType=Application\nName=\\s\\n\xe2\x80\x8b\n",
                                      "x.desktop", {}),
              std::nullopt);
}

std::string application(const std::string& name, const std::string& wmClass = {}) {
    return "[Desktop Entry]\nType=Application\nName=" + name + "\n" +
           (wmClass.empty() ? "" : "StartupWMClass=" + wmClass + "\n");
}

TEST(DesktopEntryIndex, LookupOrderAndDirectoryPrecedence) {
    TempDesktopEntries dirs;
    // The files set up collisions: viewer-main is the StartupWMClass of one entry and the id of
    // another, org.example.Tool exists in two folders, and gone is hidden in the home folder but
    // installed in the second.
    dirs.write(Dir::first, "org.example.Viewer.desktop", application("Viewer", "viewer-main"));
    dirs.write(Dir::second, "viewer-main.desktop", application("Viewer by id"));
    dirs.write(Dir::home, "org.example.Tool.desktop", application("Tool (mine)"));
    dirs.write(Dir::first, "org.example.Tool.desktop", application("Tool (system)"));
    dirs.write(Dir::first, "vendor/kit.desktop", application("Kit"));
    dirs.write(Dir::home, "gone.desktop", "[Desktop Entry]\nType=Application\nName=Gone\nHidden=true\n");
    dirs.write(Dir::second, "gone.desktop", application("Gone but installed"));
    dirs.write(Dir::second, "Mixed.desktop", application("Mixed case id"));
    DesktopEntryIndex index(dirs.locations("C"));
    index.refresh();

    struct Case {
        const char* className;
        const char* instance;
        std::optional<std::string> id;
    };
    const Case cases[] = {
        {"viewer-main", "", "org.example.Viewer.desktop"}, // StartupWMClass beats an id of the same text
        {"Viewer", "viewer-main", "org.example.Viewer.desktop"}, // StartupWMClass by res_name
        {"ORG.EXAMPLE.TOOL", "", "org.example.Tool.desktop"},    // id, ignoring case
        {"vendor-kit", "", "vendor-kit.desktop"},                // a subdirectory joins the id with "-"
        {"gone", "gone", std::nullopt},                          // hidden in the data home: deleted
        {"mixed", "", "Mixed.desktop"},
        {"Unknown", "unknown", std::nullopt},
        {"", "", std::nullopt},
    };
    for (const Case& c : cases) {
        auto entry = index.find(c.className, c.instance);
        EXPECT_EQ(entry ? std::optional(entry->id) : std::nullopt, c.id) << c.className;
    }
    // Both Tool files have the same id, so the table above cannot tell which was found; the name
    // shows that the home folder wins.
    EXPECT_EQ(index.find("org.example.Tool", "")->name, "Tool (mine)");
}

TEST(DesktopEntryIndex, SeesEntriesInstalledAndRemovedLater) {
    TempDesktopEntries dirs;
    DesktopEntryIndex index(dirs.locations("C"));
    index.refresh();
    EXPECT_EQ(index.find("Late", ""), std::nullopt);

    dirs.write(Dir::second, "vendor/late.desktop", application("Late", "Late"));
    index.refresh();
    ASSERT_TRUE(index.find("Late", ""));
    EXPECT_EQ(index.find("Late", "")->id, "vendor-late.desktop");

    // Removing a file changes the time of the directory that held it, here vendor, and not of the
    // one above. An index that looked at the top folder's time alone could keep this entry.
    dirs.remove(Dir::second, "vendor/late.desktop");
    index.refresh();
    EXPECT_EQ(index.find("Late", ""), std::nullopt);
}

// A change in one applications directory re-reads that one alone: a file edited in place in another (which
// leaves its directory's time as it was) still reads as before, until that directory changes too.
TEST(DesktopEntryIndex, RereadsOnlyTheDirectoryThatChanged) {
    TempDesktopEntries dirs;
    dirs.write(Dir::first, "viewer.desktop", application("Viewer"));
    dirs.write(Dir::second, "tool.desktop", application("Tool"));
    DesktopEntryIndex index(dirs.locations("C"));
    index.refresh();
    // The generation tells whether a refresh read anything: it stays the same when nothing changed
    // and grows after a re-read.
    const std::uint64_t first = index.generation();
    index.refresh();
    EXPECT_EQ(index.generation(), first) << "nothing changed, nothing read";

    // Directory times have the clock's coarse steps: each change that must be seen moves its time on.
    auto changedNow = [&dirs](Dir dir) {
        const std::filesystem::path folder = dirs.dataDir(dir) / "applications";
        // The second is added to the stored time, not to the clock's, so the result differs from
        // what the index last saw however fast the test runs.
        std::filesystem::last_write_time(folder,
                                         std::filesystem::last_write_time(folder) + std::chrono::seconds(1));
    };
    // Truncating an existing file rewrites its content but adds or removes no name, so the
    // folder's time stays put and the next refresh has no sign of the edit.
    std::ofstream(dirs.dataDir(Dir::first) / "applications" / "viewer.desktop", std::ios::trunc)
        << application("Viewer, edited");
    dirs.write(Dir::second, "late.desktop", application("Late"));
    changedNow(Dir::second);
    index.refresh();
    EXPECT_GT(index.generation(), first);
    ASSERT_TRUE(index.find("late", ""));
    EXPECT_EQ(index.find("tool", "")->name, "Tool");
    EXPECT_EQ(index.find("viewer", "")->name, "Viewer") << "the first directory was read again";

    // A new file in the first folder brings the earlier edit in with it, while the entries of the
    // second folder, Late among them, must survive a refresh that has no reason to read them.
    dirs.write(Dir::first, "other.desktop", application("Other"));
    changedNow(Dir::first);
    index.refresh();
    EXPECT_EQ(index.find("viewer", "")->name, "Viewer, edited");
    EXPECT_EQ(index.find("late", "")->name, "Late");
}

TEST(DesktopEntryIndex, LocationsFromTheEnvironment) {
    struct Saved {
        const char* name;
        std::optional<std::string> value;
    };
    // No value means the variable was unset, which differs from set but empty and has to be
    // restored differently.
    std::vector<Saved> saved;
    for (const char* name : {"XDG_DATA_HOME", "XDG_DATA_DIRS", "HOME", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        saved.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
    }
    ::setenv("HOME", "/home/ada", 1);
    ::setenv("XDG_DATA_HOME", "relative/share", 1);
    ::setenv("XDG_DATA_DIRS", "/opt/share:relative:/usr/share", 1);
    ::setenv("LC_ALL", "", 1);
    ::setenv("LC_MESSAGES", "pt_BR.UTF-8", 1);
    ::setenv("LANG", "de_DE.UTF-8", 1);
    // Relative paths do not count: XDG_DATA_HOME falls back to .local/share under HOME, and the
    // middle item of XDG_DATA_DIRS is dropped. An empty LC_ALL counts as unset, so LC_MESSAGES
    // decides, ahead of LANG.
    auto locations = DesktopEntryIndex::Locations::fromEnvironment();
    EXPECT_EQ(locations.applicationDirs,
              (std::vector<std::filesystem::path>{"/home/ada/.local/share/applications",
                                                  "/opt/share/applications", "/usr/share/applications"}));
    EXPECT_EQ(locations.messagesLocale, "pt_BR.UTF-8");

    ::unsetenv("XDG_DATA_DIRS");
    ::setenv("XDG_DATA_HOME", "/data/home", 1);
    ::setenv("LC_ALL", "fr_FR.UTF-8", 1);
    // Without XDG_DATA_DIRS the two standard system folders apply, and a non-empty LC_ALL now
    // overrides LC_MESSAGES.
    locations = DesktopEntryIndex::Locations::fromEnvironment();
    EXPECT_EQ(locations.applicationDirs,
              (std::vector<std::filesystem::path>{"/data/home/applications", "/usr/local/share/applications",
                                                  "/usr/share/applications"}));
    EXPECT_EQ(locations.messagesLocale, "fr_FR.UTF-8");

    // The checks above are EXPECTs, which carry on after a failure; an ASSERT would return early
    // and leave the changed variables to later tests in this process.
    for (const Saved& s : saved) {
        s.value ? ::setenv(s.name, s.value->c_str(), 1) : ::unsetenv(s.name);
    }
}

} // namespace
} // namespace framewell
