/*
 * Follows a launch from finding a private folder, through taking the lock in it, to the role it
 * ends up with. RuntimeFolder decides which directory can be used, InstanceLock::take() works
 * inside that folder, and LinuxSingleInstance::claimIn() builds on both: without a folder or a
 * usable lock the role is `alone`. The tests use real files, modes and owners, so those that need
 * another user's files skip unless run as root.
 */
#include "services/linux/instance/InstanceLock.h"
#include "services/qt/linux/LinuxSingleInstance.h"
#include "services/linux/instance/RuntimeFolder.h"
#include "tests/support/TemporaryFolder.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace framewell {
namespace {

namespace fs = std::filesystem;
using framewell::testing::TemporaryFolder;

// The refusal text expected further down spells this number out, so the two must change together.
constexpr uid_t nobody = 65534;

// Folders and files of another user's need root to make (CI runs as root).
#define NEEDS_ROOT()                                                                                         \
    if (::geteuid() != 0) {                                                                                  \
        GTEST_SKIP() << "making another user's files needs root";                                            \
    }

// Reads the entry itself, not what a link points to, with the setuid, setgid and sticky bits
// included. A missing path gives 0, because `info` starts zeroed.
unsigned modeOf(const fs::path& path) {
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info.st_mode & 07777;
}

TEST(RuntimeFolder, TheRuntimeDirectoryWhenPrivateElseAFolderOfOurOwnThatIsCheckedTheSameWay) {
    // GTEST_SKIP returns from the function it stands in, so the macro has to be used directly in a
    // test body.
    NEEDS_ROOT();
    TemporaryFolder root;
    const std::string uid = std::to_string(::geteuid());
    // The umask trims the mode of a newly created directory, so each folder gets its exact mode
    // from a chmod afterwards.
    fs::create_directory(root / "run");
    ::chmod((root / "run").c_str(), 0700);
    fs::create_directory(root / "open-run");
    ::chmod((root / "open-run").c_str(), 0755);
    // The target is the folder that the first case accepts, so being a link is the only ground for
    // passing this one over.
    fs::create_directory_symlink(root / "run", root / "linked-run");
    fs::create_directory(root / "others-run");
    ::chmod((root / "others-run").c_str(), 0700);
    ASSERT_EQ(::chown((root / "others-run").c_str(), nobody, nobody), 0);
    fs::create_directories(root / "tmp");
    // Only the parent exists so far. The "unset" case is the first to need the fallback and has it
    // created; the cases after it find it there and must have it accepted again.
    const std::string fallback = (root / "tmp" / ("framewell-" + uid)).string();

    struct Case {
        const char* name;
        std::optional<std::string> runtimeDir;
        std::string chosen;
    };
    const Case cases[] = {
        {"private", (root / "run").string(), (root / "run").string()},
        {"unset", std::nullopt, fallback},
        {"relative", "run", fallback},
        {"open to others", (root / "open-run").string(), fallback},
        {"a link to a private folder", (root / "linked-run").string(), fallback},
        {"another user's", (root / "others-run").string(), fallback},
        {"missing", (root / "missing-run").string(), fallback},
    };
    for (const Case& c : cases) {
        std::string problem;
        // The trailing slash of $TMPDIR does not double.
        auto folder = RuntimeFolder::choose(c.runtimeDir ? c.runtimeDir->c_str() : nullptr,
                                            (root / "tmp/").c_str(), problem);
        ASSERT_TRUE(folder) << c.name << ": " << problem;
        EXPECT_EQ(folder->path(), c.chosen) << c.name;
    }
    // Still private after several launches have used it.
    EXPECT_EQ(modeOf(fallback), 0700u);
}

TEST(RuntimeFolder, AFallbackFolderThatIsNotPrivatelyOursIsRefusedNeverRepaired) {
    NEEDS_ROOT();
    const std::string uid = std::to_string(::geteuid());
    struct Case {
        const char* name;
        // Creates the unsuitable entry at the path it is given, which must not exist yet.
        std::function<void(const fs::path& folder)> plant;
        const char* problem;
    };
    const Case cases[] = {
        {"another user's",
         [](const fs::path& f) {
             fs::create_directory(f);
             ::chmod(f.c_str(), 0700);
             ASSERT_EQ(::chown(f.c_str(), nobody, nobody), 0);
         },
         "belongs to another user (uid 65534)"},
        {"open to others",
         [](const fs::path& f) {
             fs::create_directory(f);
             ::chmod(f.c_str(), 0777);
         },
         "is open to other users (mode 0777)"},
        {"a link to our own private folder",
         [](const fs::path& f) {
             fs::create_directory(f.string() + "-real");
             ::chmod((f.string() + "-real").c_str(), 0700);
             fs::create_directory_symlink(f.string() + "-real", f);
         },
         "is a link or not a folder"},
        {"a file", [](const fs::path& f) { std::ofstream(f) << "x"; }, "is a link or not a folder"},
    };
    for (const Case& c : cases) {
        TemporaryFolder tmp;
        // Has to be the very name that choose() forms from the directory and the uid. Under
        // another name the planted entry would be passed by and a fresh folder made.
        const fs::path planted = tmp / ("framewell-" + uid);
        c.plant(planted);
        const unsigned before = modeOf(planted);
        std::string problem;
        EXPECT_FALSE(RuntimeFolder::choose(nullptr, tmp.path().c_str(), problem)) << c.name;
        // The message is the path, a space and the reason, as in ".../framewell-0 is open to other
        // users (mode 0777)" for root.
        EXPECT_EQ(problem, planted.string() + " " + c.problem) << c.name;
        // For the link this compares the link's own mode, not that of the folder behind it.
        EXPECT_EQ(modeOf(planted), before) << c.name;

        // Without a folder the claim still yields an instance, which runs alone and repeats the
        // reason in its note.
        auto alone = LinuxSingleInstance::claimIn(std::nullopt, problem);
        EXPECT_EQ(alone->role(), SingleInstance::Role::alone);
        EXPECT_EQ(alone->note(),
                  "no private folder for the instance lock (" + problem +
                      "); running without a reopen channel: another launch starts another copy");
    }
}

TEST(InstanceLock, OneHolderAtATimeUntilItGoes) {
    TemporaryFolder tmp;
    std::string problem;
    auto folder = RuntimeFolder::open(tmp.path().string(), false, problem);
    ASSERT_TRUE(folder) << problem;
    {
        InstanceLock first = InstanceLock::take(*folder);
        ASSERT_EQ(first.outcome(), InstanceLock::Outcome::taken) << first.problem();
        // flock belongs to the open file, so a second open in this same process competes like a process.
        EXPECT_EQ(InstanceLock::take(*folder).outcome(), InstanceLock::Outcome::heldElsewhere);
        EXPECT_EQ(modeOf(tmp / "framewell.lock"), 0600u);
    }
    // `first` released the lock when its block ended, so the same folder can be locked again.
    EXPECT_EQ(InstanceLock::take(*folder).outcome(), InstanceLock::Outcome::taken);
}

TEST(InstanceLock, ALockFileThatIsALinkOrAnotherUsersIsNotUsed) {
    NEEDS_ROOT();
    TemporaryFolder tmp;
    std::string problem;
    auto folder = RuntimeFolder::open(tmp.path().string(), false, problem);
    ASSERT_TRUE(folder);
    // The link dangles on purpose: an open that followed it and created missing files would leave
    // "elsewhere" behind.
    fs::create_symlink(tmp / "elsewhere", tmp / "framewell.lock");
    InstanceLock linked = InstanceLock::take(*folder);
    EXPECT_EQ(linked.outcome(), InstanceLock::Outcome::failed);
    EXPECT_FALSE(fs::exists(tmp / "elsewhere")); // not created through the link
    // The folder is moved into the claim, which is why the second half opens it anew.
    EXPECT_EQ(LinuxSingleInstance::claimIn(std::move(folder), {})->role(), SingleInstance::Role::alone);

    // The link must go first, or the stream below would create "elsewhere" through it.
    fs::remove(tmp / "framewell.lock");
    std::ofstream(tmp / "framewell.lock") << "";
    // Root could open this file despite its owner, so it takes a check of ownership to refuse it.
    ASSERT_EQ(::chown((tmp / "framewell.lock").c_str(), nobody, nobody), 0);
    auto again = RuntimeFolder::open(tmp.path().string(), false, problem);
    InstanceLock others = InstanceLock::take(*again);
    EXPECT_EQ(others.outcome(), InstanceLock::Outcome::failed);
    EXPECT_EQ(others.problem(), (tmp / "framewell.lock").string() + " is not a file of this user's");
}

} // namespace
} // namespace framewell
