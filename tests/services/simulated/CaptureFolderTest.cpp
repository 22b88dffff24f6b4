/*
 * Treats a capture as all or nothing: the constructor refuses or prepares a directory, put() adds
 * files that must not exist yet, and keep() makes them last. A CaptureFolder that goes without
 * keep() takes its files with it, and the directory too if it made that. discarder() hands out a
 * function that does the same from another thread while the object lives, even after keep().
 * Refusals and failed writes arrive as MachineCaptureError.
 */
#include "services/simulated/CaptureFolder.h"

#include "services/simulated/MachineCapture.h"
#include "tests/support/AnotherUser.h"
#include "tests/support/TemporaryFolder.h"

#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

namespace framewell {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using testing::TemporaryFolder;

// Does not follow a link. A missing path gives 0, which cannot be mistaken for the private 0700.
mode_t permissions(const fs::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// The folder is destroyed at once without keep(), so an accepted directory is only tried out, and
// one that existed before stays.
std::string refusal(const fs::path& directory) {
    try {
        CaptureFolder folder(directory);
    } catch (const MachineCaptureError& error) {
        return error.what();
    }
    return "accepted";
}

// Someone else could put a link into such a directory between two of the capture's writes, and the next
// write would go where the link points (another of the user's files).
TEST(CaptureFolderTest, ADirectoryOthersCouldWriteIntoIsRefused) {
    TemporaryFolder folder;
    // This directory is accepted under its own name at the end of the test, so the refusals in
    // between are due to the link alone.
    fs::create_directories(folder / "empty");
    fs::create_symlink(folder / "empty", folder / "link");
    struct Case {
        const char* name;
        mode_t mode;
        std::string why;
    };
    // The sticky bit of 01777 keeps users from deleting each other's files but not from adding new
    // ones, so it earns no exception.
    const Case cases[] = {
        {"open to all", 0777,
         "other users may write to it; a capture goes into a directory only you can write"},
        {"like /tmp", 01777,
         "other users may write to it; a capture goes into a directory only you can write"},
        {"shared with a group", 0770,
         "other users may write to it; a capture goes into a directory only you "
         "can write"},
    };
    for (const Case& c : cases) {
        const fs::path directory = folder / c.name;
        fs::create_directories(directory);
        ::chmod(directory.c_str(), c.mode);
        EXPECT_EQ(refusal(directory), directory.string() + ": " + c.why);
        // A refusal comes before anything is written.
        EXPECT_TRUE(fs::is_empty(directory));
    }
    // A trailing slash or "." makes the system resolve the link before anything looks at it.
    for (const char* spelling : {"link", "link/", "link//", "link/.", "link/./"}) {
        // Whatever the spelling, the message names the link by its plain path, without trailing
        // slashes or dots.
        EXPECT_EQ(refusal(folder.path().string() + "/" + spelling),
                  (folder / "link").string() +
                      ": is a symbolic link; a capture goes into a directory of its own")
            << spelling;
    }
    EXPECT_TRUE(fs::is_empty(folder / "empty"));
    EXPECT_EQ(refusal(folder / "empty"), "accepted");
    EXPECT_EQ(refusal(folder.path().string() + "/empty/"), "accepted");
}

TEST(CaptureFolderTest, AnotherUsersDirectoryIsRefused) {
    TemporaryFolder folder;
    // Only root gets past the skip, and root could write here regardless, so the refusal has to
    // come from comparing owners.
    fs::create_directories(folder / "theirs");
    if (!testing::giveToAnotherUser(folder / "theirs")) {
        GTEST_SKIP() << "needs root to give a folder to another user";
    }
    EXPECT_EQ(refusal(folder / "theirs"), (folder / "theirs").string() +
                                              ": belongs to another user; a capture goes into a directory of "
                                              "your own");
}

TEST(CaptureFolderTest, ANewDirectoryIsTheUsersAlone) {
    TemporaryFolder folder;
    // Neither level exists yet, so the parent has to be made as well.
    const fs::path directory = folder / "new" / "capture";
    // Even an empty set of machine files produces the three JSON files, and they remain after
    // write() returns.
    MachineCapture::write(MachineFiles{}, directory);
    EXPECT_EQ(permissions(directory), 0700u);
    EXPECT_EQ(TemporaryFolder::names(directory),
              (std::vector<std::string>{"apps.json", "displays.json", "machine.json"}));
}

// The race made deterministic: a link planted after the directory was checked, under the name of the file
// that comes next.
TEST(CaptureFolderTest, ALinkPlantedWhileWritingIsNeverWrittenThrough) {
    TemporaryFolder folder;
    // Lies outside the capture directory, so only a write through the link could change it.
    const fs::path victim = folder.write("authorized_keys", "ssh-ed25519 AAAA mine\n");
    const fs::path directory = folder / "capture";
    {
        CaptureFolder capture(directory);
        // A first write that succeeds shows that the directory has passed its checks before the
        // link appears.
        capture.put("ps.txt", "  1  0.0 01:00 /sbin/launchd\n");
        fs::create_symlink(victim, directory / "apps.json");
        try {
            capture.put("apps.json", "[]");
            ADD_FAILURE() << "wrote through the link";
        } catch (const MachineCaptureError& error) {
            // The error is caught inside the block, so the capture lives on to its end. Its
            // cleanup runs there, and the checks after the block see the result.
            EXPECT_EQ(std::string(error.what()),
                      (directory / "apps.json").string() +
                          ": appeared while the capture was written; nothing was written through it");
        }
    }
    EXPECT_EQ(TemporaryFolder::read(victim), "ssh-ed25519 AAAA mine\n");
    EXPECT_EQ(TemporaryFolder::names(directory), std::vector<std::string>{"apps.json"})
        << "what the capture wrote is removed; the planted link is not its to remove";
}

TEST(CaptureFolderTest, AFailedCaptureLeavesNothingBehind) {
    TemporaryFolder folder;
    const fs::path directory = folder / "capture";
    // The second put() of the same name throws because the file is already there. Unwinding then
    // destroys the capture without keep(), which removes the first file and the directory made for
    // it.
    EXPECT_THROW(
        {
            CaptureFolder capture(directory);
            capture.put("ps.txt", "bytes");
            capture.put("ps.txt", "again");
        },
        MachineCaptureError);
    EXPECT_FALSE(fs::exists(directory));

    fs::create_directories(folder / "mine");
    EXPECT_THROW(
        {
            CaptureFolder capture(folder / "mine");
            capture.put("ps.txt", "bytes");
            capture.put("ps.txt", "again");
        },
        MachineCaptureError);
    EXPECT_TRUE(fs::is_empty(folder / "mine")) << "a directory it did not make stays, empty";
}

// A run stopped from outside (its deadline passed) discards the capture from another thread, kept or not:
// nothing stays, and nothing is written after. Once the folder has gone, the run is over: a late discard
// leaves a kept capture as it is.
TEST(CaptureFolderTest, ADiscardFromAnotherThreadLeavesNothingAndStopsTheWrites) {
    TemporaryFolder folder;
    const fs::path made = folder / "made";
    {
        CaptureFolder capture(made);
        const auto discard = capture.discarder();
        capture.put("ps.txt", "  1 0.0 00:01 /sbin/init\n");
        // The join makes the discard complete before the checks, and orders it ahead of the next
        // put().
        std::thread(discard).join();
        EXPECT_FALSE(fs::exists(made));
        // A late write fails instead of making the directory again.
        EXPECT_THROW(capture.put("apps.json", "[]"), MachineCaptureError);
        EXPECT_FALSE(fs::exists(made));
    }
    {
        CaptureFolder capture(made);
        capture.put("apps.json", "[]");
        capture.keep();
        // keep() guards against the destructor, not against a discard while the object is still
        // there.
        capture.discarder()();
        EXPECT_FALSE(fs::exists(made)) << "kept, but the run did not end";
    }
    // Declared outside the block so that the function outlives the folder it came from; calling it
    // then must have no effect.
    std::function<void()> late;
    {
        CaptureFolder capture(made);
        late = capture.discarder();
        capture.put("apps.json", "[]");
        capture.keep();
    }
    late();
    EXPECT_EQ(TemporaryFolder::read(made / "apps.json"), "[]");
}

} // namespace
} // namespace framewell
