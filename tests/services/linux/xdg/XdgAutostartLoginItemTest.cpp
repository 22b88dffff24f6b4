/*
 * Checks a login item that is kept as a desktop entry file in the autostart folder: how it is
 * written, recognised, retargeted and removed, and how its command line is quoted. The first tests
 * cover the entry format alone; the fixture's tests then run the item on files in a temporary
 * folder. The file on disk carries the state from one call to the next. An X-Framewell-Autostart
 * key marks an entry as the item's own; without it, a file at the same path must be left alone.
 */
#include "services/linux/xdg/XdgAutostartLoginItem.h"

#include "services/linux/xdg/DesktopEntry.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/SleepingChild.h"
#include "tests/support/TemporaryFolder.h"

#include <chrono>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

namespace framewell {
namespace {

using testing::ChildProcess;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Optional;
using testing::ScopedEnvironment;
using testing::SleepingChild;
using testing::TemporaryFolder;

// Paths that a careless Exec line would split, expand or hand to a shell.
const std::vector<std::string> awkwardNames = {
    "plain",
    "with space",
    "double\"quote",
    "single'quote",
    "back\\slash",
    "dollar$HOME",
    "back`tick`",
    "percent%f%%u",
    "all of them \"'\\$`%",
    "tab\tand\nnewline",
    " leading space",
    "semi;colon&amp|pipe<in>out~(x)*?#",
};

TEST(DesktopEntryTest, ExecLinesParseBackToTheSameArguments) {
    for (const std::string& name : awkwardNames) {
        SCOPED_TRACE(name);
        // The name is used twice, inside the program's path and as an argument of its own, so both
        // positions have to survive the quoting.
        std::vector<std::string> argv = {"/opt/" + name + "/framewell", name};
        std::string value = DesktopEntry::execValue(argv);
        EXPECT_EQ(value.find('\n'), std::string::npos) << "a value is one line";
        EXPECT_THAT(DesktopEntry::parseExec(value), Optional(argv));
    }
}

// Two layers of escaping add up: quoting turns a backslash into two, and the escaping of string
// values doubles both again. A double quote likewise goes from \" to \\" in the file. The percent
// sign is just doubled, since a single one would begin a field code.
TEST(DesktopEntryTest, ExecValueUsesTheSpecificationsEscapes) {
    // A literal backslash in a quoted argument takes four backslashes in the file, a dollar sign "\\$".
    EXPECT_EQ(DesktopEntry::execValue({"/a b/c\\d$e`f\"g%h"}), R"("/a b/c\\\\d\\$e\\`f\\"g%%h")");
}

TEST(DesktopEntryTest, ParseExecReadsHandWrittenLines) {
    // A field code such as %U stands for files the launcher would pass in; here there are none, so
    // it leaves no argument behind.
    EXPECT_THAT(DesktopEntry::parseExec("framewell --show-results %U"),
                Optional(ElementsAre("framewell", "--show-results")));
    // \s is decoded before the line is split, so it separates env from A=1, while the space inside
    // the quotes stays part of its argument.
    EXPECT_THAT(DesktopEntry::parseExec(R"(env\sA=1 "x y")"), Optional(ElementsAre("env", "A=1", "x y")));
    EXPECT_EQ(DesktopEntry::parseExec(R"("/unterminated)"), std::nullopt);
    EXPECT_EQ(DesktopEntry::parseExec("   "), std::nullopt);
}

TEST(DesktopEntryTest, MainGroupKeysOnly) {
    // Hidden appears three times: the one under [Other] does not count, and of the two in the main
    // group the first wins. A translated key is kept under its full name, brackets included.
    auto keys = DesktopEntry::parseMainGroup("# comment\n[Other]\nHidden=true\n[Desktop Entry]\n"
                                             "Name = Framewell \nName[de]=F\nHidden=false\nHidden=true\n");
    ASSERT_TRUE(keys);
    EXPECT_EQ(keys->at("Name"), "Framewell");
    EXPECT_EQ(keys->at("Name[de]"), "F");
    EXPECT_EQ(keys->at("Hidden"), "false");
    // Without a main group the result is no value at all, not an empty map, so callers can tell a
    // file that is no entry from an entry with few keys.
    EXPECT_EQ(DesktopEntry::parseMainGroup("Name=x\n"), std::nullopt);
}

class XdgAutostartLoginItemTest : public ::testing::Test {
protected:
    std::filesystem::path entry() const { return folder / "config" / "autostart" / "framewell.desktop"; }
    // Two items made here share the one entry file, so a test can register with one and ask
    // another. No test creates the default executable, which serves as a path to write and
    // compare.
    XdgAutostartLoginItem item(std::filesystem::path executable = "/opt/framewell/bin/framewell") const {
        return XdgAutostartLoginItem(entry(), executable);
    }
    TemporaryFolder folder;
};

TEST_F(XdgAutostartLoginItemTest, DefaultEntryFileFollowsXdgConfigHome) {
    ScopedEnvironment config("XDG_CONFIG_HOME", "/custom/config");
    EXPECT_EQ(XdgAutostartLoginItem::defaultEntryFile(), "/custom/config/autostart/framewell.desktop");
    EXPECT_TRUE(XdgAutostartLoginItem::ownExecutable().has_value());
}

TEST_F(XdgAutostartLoginItemTest, RegisterWritesOurEntryAndUnregisterRemovesIt) {
    auto login = item();
    EXPECT_EQ(login.status(), LoginItemStatus::notRegistered);
    EXPECT_TRUE(login.registerItem());
    EXPECT_EQ(login.status(), LoginItemStatus::enabled);
    auto text = TemporaryFolder::read(entry());
    ASSERT_TRUE(text);
    EXPECT_THAT(*text, HasSubstr("[Desktop Entry]\nType=Application\n"));
    // The path is quoted even though it holds nothing that needs it.
    EXPECT_THAT(*text, HasSubstr("\nExec=\"/opt/framewell/bin/framewell\"\n"));
    EXPECT_THAT(*text, HasSubstr("\nX-Framewell-Autostart=true\n"));
    // The entry must be the sole file in the folder: a leftover from writing it would sit where
    // desktops look for things to start.
    EXPECT_EQ(TemporaryFolder::names(entry().parent_path()), std::vector<std::string>{"framewell.desktop"});

    EXPECT_TRUE(login.registerItem()) << "registering again rewrites the entry";
    EXPECT_TRUE(login.unregisterItem());
    EXPECT_FALSE(std::filesystem::exists(entry()));
    EXPECT_EQ(login.status(), LoginItemStatus::notRegistered);
    EXPECT_TRUE(login.unregisterItem()) << "nothing to remove is not a failure";
}

// A desktop shows the entry with the icon of the theme when Framewell is installed where icon themes are
// looked up, with the icon file beside the executable when it is elsewhere (a build, /opt), and with the
// icon name when there is no file.
TEST_F(XdgAutostartLoginItemTest, TheEntrysIconIsTheThemesTheFileBesideTheExecutableOrTheIconName) {
    const std::string svg =
        std::string("share/icons/hicolor/scalable/apps/") + XdgAutostartLoginItem::applicationId + ".svg";
    // The three prefixes stand for the ways to be found: usr is listed in XDG_DATA_DIRS,
    // home/.local/share is XDG_DATA_HOME, and opt/framewell is in neither, so its icon needs a
    // full path. The bare folder has an executable but no icon file.
    for (const char* prefix : {"usr", "opt/framewell", "home/.local"}) {
        folder.write(std::string(prefix) + "/bin/framewell", "");
        folder.write(std::string(prefix) + "/" + svg, "<svg/>");
    }
    folder.write("bare/bin/framewell", "");
    ScopedEnvironment dataDirs("XDG_DATA_DIRS", (folder / "usr/share").string() + ":relative/share");
    ScopedEnvironment dataHome("XDG_DATA_HOME", (folder / "home/.local/share").string());
    auto iconLine = [&](const std::filesystem::path& executable) {
        std::string text = XdgAutostartLoginItem(entry(), executable).entryText();
        auto keys = DesktopEntry::parseMainGroup(text);
        // The value is unescaped before the comparison, as a path may be written with escapes in
        // the file.
        return keys && keys->count("Icon") ? DesktopEntry::unescapeString(keys->at("Icon")) : "<none>";
    };
    const std::string name = XdgAutostartLoginItem::applicationId;
    EXPECT_EQ(iconLine(folder / "usr/bin/framewell"), name);
    EXPECT_EQ(iconLine(folder / "home/.local/bin/framewell"), name);
    EXPECT_EQ(iconLine(folder / "opt/framewell/bin/framewell"), (folder / "opt/framewell" / svg).string());
    EXPECT_EQ(iconLine(folder / "bare/bin/framewell"), name);

    // The build puts the file where its programs look for it.
    const std::string built = XdgAutostartLoginItem::iconFor(FRAMEWELL_BINARY);
    EXPECT_TRUE(std::filesystem::is_regular_file(built)) << built;
    EXPECT_THAT(built, ::testing::EndsWith("/" + svg));
}

TEST_F(XdgAutostartLoginItemTest, StatusIsEnabledOnlyWhileOurEntryIsOnAndStartsThisExecutable) {
    auto login = item();
    ASSERT_TRUE(login.registerItem());
    const std::string ours = *TemporaryFolder::read(entry());
    struct Case {
        std::string text;
        LoginItemStatus expected;
    };
    // An enabled entry needs the mark, this executable in Exec, and nothing that switches it off.
    // The cases break one of these at a time: the entry in /usr/local/bin has the mark but another
    // program, and the one after it has the right program but no mark.
    const std::vector<Case> cases = {
        {ours, LoginItemStatus::enabled},
        {ours + "Hidden=true\n", LoginItemStatus::notRegistered},
        {ours + "Hidden=false\n", LoginItemStatus::enabled},
        {ours + "X-GNOME-Autostart-enabled=false\n", LoginItemStatus::notRegistered},
        {"[Desktop Entry]\nExec=/usr/local/bin/framewell\nX-Framewell-Autostart=true\n",
         LoginItemStatus::notRegistered}, // a copy elsewhere, from an earlier install
        {"[Desktop Entry]\nExec=\"/opt/framewell/bin/framewell\"\n", LoginItemStatus::notRegistered},
        {"not an entry at all", LoginItemStatus::notRegistered},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        folder.write(entry().lexically_relative(folder.path()), c.text);
        EXPECT_EQ(login.status(), c.expected);
    }
}

TEST_F(XdgAutostartLoginItemTest, RegisteringTurnsADisabledEntryOfOursBackOn) {
    auto login = item();
    ASSERT_TRUE(login.registerItem());
    // Registering is an explicit request, so it overrides Hidden=true; retarget(), tested next,
    // leaves such an entry off.
    folder.write(entry().lexically_relative(folder.path()),
                 *TemporaryFolder::read(entry()) + "Hidden=true\n");
    EXPECT_TRUE(login.registerItem());
    EXPECT_EQ(login.status(), LoginItemStatus::enabled);
}

// The copy that runs takes the entry over, from a build to the installed program and back; what the
// user switched off stays off, and a file that is not ours stays as it is.
TEST_F(XdgAutostartLoginItemTest, RetargetBringsAnEntryThatStartsAnotherCopyOverToThisOne) {
    // entryText() gives the text without touching the disk, so the entry of another copy can be
    // had without registering it.
    const std::string build =
        XdgAutostartLoginItem(entry(), "/home/me/framewell/build/app/framewell").entryText();
    struct Case {
        std::string text;
        bool rewritten;
    };
    const std::vector<Case> cases = {
        {build, true},
        {"[Desktop Entry]\nExec=/usr/local/bin/framewell --show-results\nX-Framewell-Autostart=true\n", true},
        {"[Desktop Entry]\nX-Framewell-Autostart=true\n", true}, // on, but starting nothing
        {item().entryText(), false},
        {build + "Hidden=true\n", false},
        {build + "X-GNOME-Autostart-enabled=false\n", false},
        {"[Desktop Entry]\nExec=/home/me/framewell/build/app/framewell\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        folder.write(entry().lexically_relative(folder.path()), c.text);
        auto login = item();
        // Leaving an entry alone is a success too: the result is true in all the cases, and the
        // file's text shows what happened.
        EXPECT_TRUE(login.retarget());
        // A rewritten entry equals the full text of this item, so nothing of the old one is merged
        // in: the --show-results argument of the second case is gone afterwards.
        EXPECT_EQ(TemporaryFolder::read(entry()), c.rewritten ? login.entryText() : c.text);
        if (c.rewritten) {
            EXPECT_EQ(login.status(), LoginItemStatus::enabled);
        }
    }
    std::filesystem::remove(entry());
    EXPECT_TRUE(item().retarget());
    EXPECT_FALSE(std::filesystem::exists(entry())) << "no entry is not an entry to take over";
}

TEST_F(XdgAutostartLoginItemTest, AFileOfTheUsersOwnIsNeverTouched) {
    // This entry starts the very same executable, but has no mark and carries an argument of the
    // user's. A matching path alone must not make it ours.
    const std::string theirs =
        "[Desktop Entry]\nType=Application\nExec=/opt/framewell/bin/framewell --quiet\n";
    folder.write(entry().lexically_relative(folder.path()), theirs);
    folder.write("config/autostart/other.desktop", "[Desktop Entry]\nExec=other\n");
    auto login = item();
    EXPECT_EQ(login.status(), LoginItemStatus::notRegistered);
    EXPECT_FALSE(login.registerItem());
    // Removing fails here because a file that is not ours is in the way, whereas with no file at
    // all it succeeds.
    EXPECT_FALSE(login.unregisterItem());
    EXPECT_EQ(TemporaryFolder::read(entry()), theirs);
    EXPECT_TRUE(std::filesystem::exists(folder / "config/autostart/other.desktop"));
}

// A file no one would write as an entry is not ours: reading it whole could take gigabytes, and opening a
// pipe for reading waits for a writer.
TEST_F(XdgAutostartLoginItemTest, AnOversizedOrSpecialFileIsNotOurs) {
    auto login = item();
    ASSERT_TRUE(login.registerItem());
    // The padding is one long comment line of 102,400 characters after a valid entry, so size is
    // all that sets this file apart from one that would count as enabled.
    const std::string oversized = login.entryText() + std::string(100 * 1024, '#') + "\n";
    folder.write(entry().lexically_relative(folder.path()), oversized);
    EXPECT_EQ(login.status(), LoginItemStatus::notRegistered);
    EXPECT_FALSE(login.registerItem());
    EXPECT_EQ(TemporaryFolder::read(entry()), oversized);

    std::filesystem::remove(entry());
    ASSERT_EQ(::mkfifo(entry().c_str(), 0600), 0);
    EXPECT_EQ(login.status(), LoginItemStatus::notRegistered);
    EXPECT_FALSE(login.registerItem());
    EXPECT_FALSE(login.unregisterItem());
    // Writing a new file and renaming it over the pipe would never open it and would still destroy
    // it, so the pipe itself has to be there at the end.
    EXPECT_TRUE(std::filesystem::is_fifo(entry()));
}

// Linux names a running program whose file was replaced "<path> (deleted)"; after an upgrade, the entry
// must start the program now at <path>, not a path that does not exist.
TEST_F(XdgAutostartLoginItemTest, TheExecutableOfAReplacedProgramIsTheFileThereNow) {
    // Three programs run at once: one whose file will be replaced, one whose file will be removed,
    // and one whose real name ends in the words that Linux appends.
    SleepingChild upgraded(folder / "bin", "framewell");
    SleepingChild removed(folder / "gone", "framewell");
    SleepingChild oddlyNamed(folder / "odd", "framewell (deleted)");
    auto exeOf = [](const SleepingChild& child) {
        return XdgAutostartLoginItem::executableOf("/proc/" + std::to_string(child.pid()) + "/exe");
    };
    EXPECT_EQ(exeOf(upgraded), upgraded.executable());

    // The new file is made under another name and renamed into place. The running process keeps
    // the old file, which no longer has a name, and its exe link therefore reads as deleted.
    const auto next = folder / "bin" / "framewell.new";
    std::filesystem::copy_file("/bin/sleep", next);
    std::filesystem::rename(next, upgraded.executable());
    std::filesystem::remove(removed.executable());
    // This checks the premise: if the link did not end this way, the expectations below would
    // prove nothing about cutting the suffix.
    ASSERT_THAT(std::filesystem::read_symlink("/proc/" + std::to_string(upgraded.pid()) + "/exe").string(),
                ::testing::EndsWith(" (deleted)"));

    EXPECT_EQ(exeOf(upgraded), upgraded.executable());
    EXPECT_EQ(exeOf(removed), std::nullopt) << "nothing to start at login";
    // Here the suffix belongs to the file's name and the file exists, so it must not be cut off;
    // whether the path exists as it reads has to count first.
    EXPECT_EQ(exeOf(oddlyNamed), oddlyNamed.executable());
    EXPECT_EQ(XdgAutostartLoginItem::ownExecutable(), std::filesystem::read_symlink("/proc/self/exe"))
        << "this test's binary is where it was";
}

TEST_F(XdgAutostartLoginItemTest, RegisterFailsWhenTheFolderCannotBeMadeOrTheExecutableIsUnknown) {
    // A regular file sits where the autostart folder should be, so the folder can be neither
    // created nor used.
    folder.write("config/autostart", "a file in the folder's place");
    EXPECT_FALSE(item().registerItem());
    EXPECT_EQ(item().status(), LoginItemStatus::notRegistered);

    // With no executable there is nothing to write into Exec, and registering must fail before it
    // leaves even an empty folder behind.
    XdgAutostartLoginItem unknown(folder / "other" / "framewell.desktop", std::nullopt);
    EXPECT_FALSE(unknown.registerItem());
    EXPECT_FALSE(std::filesystem::exists(folder / "other"));
}

TEST_F(XdgAutostartLoginItemTest, EveryAwkwardPathReadsBackAsThisExecutable) {
    for (const std::string& name : awkwardNames) {
        SCOPED_TRACE(name);
        auto login = item("/opt/" + name + "/framewell");
        ASSERT_TRUE(login.registerItem());
        EXPECT_EQ(login.status(), LoginItemStatus::enabled);
        // The second item guards against a comparison that accepts anything. The next round can
        // register over this entry although it names another path, because the mark makes it ours.
        EXPECT_EQ(item("/opt/elsewhere/framewell").status(), LoginItemStatus::notRegistered);
    }
}

// Starts the entry the way GLib-based desktops start autostart entries, with a program in a folder whose
// name holds every character that the quoting must protect; the program records the path it ran as.
TEST_F(XdgAutostartLoginItemTest, EntryReallyStartsTheProgramAtAnAwkwardPath) {
    const char* gio = "/usr/bin/gio";
    if (::access(gio, X_OK) != 0) {
        GTEST_SKIP() << "needs gio (libglib2.0-bin) to launch a desktop entry";
    }
    // The first name gathers the characters that matter to quoting and the shell, the second those
    // that matter to field codes.
    for (const std::string& name :
         {std::string("sp ace\"q'uote\\back$dollar`tick"), std::string("per%cent%%f")}) {
        SCOPED_TRACE(name);
        // The lengths, 30 and 11, give each round its own marker, so one left by the first cannot
        // pass for the second. They also keep the awkward characters out of the marker's name,
        // which the script puts in single quotes.
        const std::filesystem::path marker = folder / ("started-" + std::to_string(name.size()));
        const std::filesystem::path program = folder / name / "frame well";
        folder.write(program.lexically_relative(folder.path()),
                     "#!/bin/sh\nprintf '%s' \"$0\" > '" + marker.string() + "'\n");
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
        auto login = item(program);
        ASSERT_TRUE(login.registerItem());

        std::string why;
        auto launch = ChildProcess::start(gio, {"launch", entry().string()}, {}, why);
        ASSERT_TRUE(launch) << why;
        ASSERT_EQ(launch->waitForExit(std::chrono::seconds(20)), 0) << *TemporaryFolder::read(entry());
        // The launcher can exit before the program has run, so its exit code says nothing about
        // the marker. The loop looks for it up to 100 times, 50 ms apart, which is about 5
        // seconds.
        for (int i = 0; i < 100 && !std::filesystem::exists(marker); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        EXPECT_EQ(TemporaryFolder::read(marker), program.string());
    }
}

} // namespace
} // namespace framewell
