// The engine following the user's catalog file, a real one in a temporary folder, on the virtual clock.
#include "services/posix/PosixUserCatalogFile.h"
#include "tests/support/EngineHarness.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace framewell {
namespace {

using ::testing::ElementsAre;
using testing::EngineHarness;
using ::testing::IsEmpty;

// The real file, with the looks and reads the engine makes counted.
class CountedCatalogFile final : public UserCatalogFile {
public:
    explicit CountedCatalogFile(std::filesystem::path path) : file_(std::move(path)) {}
    std::string name() const override { return file_.name(); }
    bool changedSinceRead() const override {
        ++looks;
        return file_.changedSinceRead();
    }
    Contents read() override {
        ++reads;
        return file_.read();
    }
    mutable int looks = 0;
    int reads = 0;

private:
    PosixUserCatalogFile file_;
};

// The simulated Mac shows /usr/libexec/hidd at 1.7 % CPU, which no built-in entry knows.
const std::string hidEntry = R"({"displayName": "HID Recorder", "matchSubstrings": ["LIBEXEC/HIDD"],
    "activeCpuThreshold": 1.0, "plainExplanation": "It records.", "fixHint": "Stop it."})";
const std::string malformedEntry = R"({"displayName": "Broken", "matchSubstrings": []})";

class EngineUserCatalogTest : public ::testing::Test {
protected:
    std::filesystem::path catalogPath() const { return h.folder / "config" / "framewell" / "watchers.json"; }
    void writeCatalog(std::string_view json) const { h.folder.write("config/framewell/watchers.json", json); }

    FramewellEngine& start() {
        file = std::make_shared<CountedCatalogFile>(catalogPath());
        MachineServices machine = h.machine->services();
        machine.userCatalog = file;
        h.machineServices = machine;
        Services services = h.services();
        services.warn = [this](const std::string& line) { warnings.push_back(line); };
        h.engine = FramewellEngine::create(std::move(services));
        h.settle();
        return *h.engine;
    }
    void poll() {
        h.mainQueue->advance(5);
        h.settle();
    }
    std::string told(const std::string& problem) const { return catalogPath().string() + ": " + problem; }

    EngineHarness h;
    std::shared_ptr<CountedCatalogFile> file;
    std::vector<std::string> warnings;
};

TEST_F(EngineUserCatalogTest, ReadBeforeTheFirstScanAndAgainAtThePollAfterAnEdit) {
    writeCatalog("[" + hidEntry + "]");
    start();
    ASSERT_NE(h.finding("HID Recorder"), nullptr) << "the first scan already has the user's entry";
    EXPECT_EQ(h.finding("HID Recorder")->severity, WatchSeverity::watch);
    EXPECT_THAT(warnings, IsEmpty());

    std::string edited = hidEntry;
    edited.replace(edited.find("1.0"), 3, "5.0");
    writeCatalog("[" + edited + ", " + malformedEntry + "]");
    poll();
    ASSERT_NE(h.finding("HID Recorder"), nullptr);
    EXPECT_EQ(h.finding("HID Recorder")->severity, WatchSeverity::clear) << "the edited threshold applies";
    EXPECT_THAT(warnings, ElementsAre(told("entry 2 (\"Broken\"): \"matchSubstrings\" is empty, so the entry "
                                           "would match nothing; this entry is not used")));

    // Polls that find the file as it was read neither read it nor tell its problem again; nor does a
    // write of the same bytes, which is read once more and found unchanged.
    const int reads = file->reads;
    poll();
    poll();
    EXPECT_EQ(file->reads, reads);
    writeCatalog("[" + edited + ", " + malformedEntry + "]");
    poll();
    EXPECT_EQ(warnings.size(), 1u);

    std::filesystem::remove(catalogPath());
    poll();
    EXPECT_EQ(h.finding("HID Recorder"), nullptr);
    EXPECT_NE(h.finding("OBS Studio"), nullptr) << "the built-in catalog goes on";

    // The file back as it was is a new version: its problem is told again.
    writeCatalog("[" + edited + ", " + malformedEntry + "]");
    poll();
    EXPECT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings.back(), warnings.front());
}

TEST_F(EngineUserCatalogTest, AnUnusableFileIsToldOnceAndLeavesTheBuiltInCatalog) {
    writeCatalog("[" + hidEntry + ",");
    start();
    poll();
    EXPECT_EQ(h.finding("HID Recorder"), nullptr);
    EXPECT_NE(h.finding("OBS Studio"), nullptr);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_THAT(warnings[0], ::testing::StartsWith(told("invalid JSON (parse error at line")));
    EXPECT_THAT(warnings[0], ::testing::EndsWith("; none of its entries are used"));

    std::filesystem::remove(catalogPath());
    std::filesystem::create_directory(catalogPath());
    poll();
    poll();
    EXPECT_THAT(warnings, ElementsAre(warnings[0], told("not a regular file; none of its entries are used")));
}

// Each thing put under the file's name while the app runs is a version of its own and is told once; what
// changes only its times (a folder that gains an entry) is not.
TEST_F(EngineUserCatalogTest, EachVersionOfAFileThatCannotBeReadIsToldOnce) {
    namespace fs = std::filesystem;
    fs::create_directories(catalogPath().parent_path());
    ASSERT_EQ(::mkfifo(catalogPath().c_str(), 0600), 0);
    start();
    poll();
    const std::string notRegular = told("not a regular file; none of its entries are used");
    EXPECT_THAT(warnings, ElementsAre(notRegular));

    fs::remove(catalogPath());
    fs::create_symlink("/dev/zero", catalogPath());
    poll();
    poll();
    EXPECT_THAT(warnings, ElementsAre(notRegular, notRegular));

    fs::remove(catalogPath());
    fs::create_directory(catalogPath());
    poll();
    h.folder.write("config/framewell/watchers.json/inside", "x");
    poll();
    EXPECT_THAT(warnings, ElementsAre(notRegular, notRegular, notRegular));

    fs::remove_all(catalogPath());
    fs::create_symlink("gone.json", catalogPath());
    poll();
    poll();
    EXPECT_EQ(warnings.size(), 4u);
    EXPECT_EQ(warnings.back(), told("a link to a file that does not exist; none of its entries are used"));

    fs::remove(catalogPath());
    writeCatalog("");
    fs::resize_file(catalogPath(), UserCatalogFile::maxSize + 1);
    poll();
    EXPECT_EQ(warnings.back(), told("larger than 4 MiB; none of its entries are used"));
    EXPECT_NE(h.finding("OBS Studio"), nullptr) << "the built-in catalog goes on";
}

TEST_F(EngineUserCatalogTest, WithoutAFileEachPollLooksOnceAndReadsNothing) {
    start();
    for (int i = 0; i < 10; ++i) {
        poll();
    }
    EXPECT_EQ(file->looks, 11) << "the first scan and ten polls";
    EXPECT_EQ(file->reads, 1);
    EXPECT_THAT(warnings, IsEmpty());
    EXPECT_NE(h.finding("OBS Studio"), nullptr);
}

// A refresh may share the scan that still waits, but only one that scans with the same entries.
TEST_F(EngineUserCatalogTest, AnEditReachesTheScanOfTheNextRequestEvenWhileAnotherWaits) {
    auto& engine = start();
    engine.refresh();
    writeCatalog("[" + hidEntry + "]");
    engine.refresh();
    EXPECT_EQ(h.scans->pendingCount(), 2u);
    h.settle();
    EXPECT_NE(h.finding("HID Recorder"), nullptr);

    engine.refresh();
    engine.refresh();
    EXPECT_EQ(h.scans->pendingCount(), 1u) << "an unchanged file lets a waiting scan serve the next request";
}

} // namespace
} // namespace framewell
