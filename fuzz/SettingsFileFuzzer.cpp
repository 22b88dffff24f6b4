// The settings file on arbitrary bytes: the pure document parser, and the whole loader on a real file
// (bounded read, the served cache, the write through WriteTarget and AtomicFile, the corrupt file moved
// aside). A document either loads or gives a one-line reason; a write always leaves a file that loads,
// holds the key written and keeps the other setting; nothing, however deep or long, runs out of stack.
#include "Require.h"
#include "services/posix/JsonFileUserDefaults.h"
#include "services/posix/SettingsDocument.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>
#include <variant>

namespace {

namespace fs = std::filesystem;
using namespace framewell;
using fuzz::require;

constexpr const char* quietKey = "framewell.quietWhenClear";
constexpr const char* mutedKey = "framewell.mutedNames";

bool oneLine(std::string_view text) {
    return !text.empty() && text.find_first_of("\r\n") == std::string_view::npos;
}

// A private folder on a memory file system where there is one: every input is written and read there.
const fs::path& folder() {
    static const fs::path made = [] {
        const char* base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string pattern = std::string(base) + "/framewell-fuzz-settings-XXXXXX";
        if (!::mkdtemp(pattern.data())) {
            std::abort();
        }
        // A plain array: the handler may run after the path below has been destroyed.
        static char removeAtExit[4096];
        std::snprintf(removeAtExit, sizeof removeAtExit, "%s", pattern.c_str());
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(removeAtExit, ignored);
        });
        return fs::path(pattern);
    }();
    return made;
}

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void checkDocument(std::string_view bytes, const SettingsDocument& document) {
    const std::string text = document.text();
    require(text.size() <= 40 * bytes.size() + 16, "writing a document grows it by a bounded factor");
    auto again = SettingsDocument::parse(text);
    require(std::holds_alternative<SettingsDocument>(again), "a written document reads back");
    const auto& reread = std::get<SettingsDocument>(again);
    require(reread.text() == text, "a document reads back as written");
    require(reread.boolValue(quietKey) == document.boolValue(quietKey) &&
                reread.stringArrayValue(mutedKey) == document.stringArrayValue(mutedKey),
            "the settings read back as written");
}

void checkLoader(std::string_view bytes, const std::variant<SettingsDocument, std::string>& parsed) {
    const fs::path file = folder() / "settings.json";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    std::vector<std::string> lines;
    {
        JsonFileUserDefaults settings(file, [&](const std::string& line) { lines.push_back(line); });
        const auto* document = std::get_if<SettingsDocument>(&parsed);
        const std::optional<bool> quiet = document ? document->boolValue(quietKey) : std::nullopt;
        require(settings.boolValue(quietKey) == quiet &&
                    settings.stringArrayValue(mutedKey) ==
                        (document ? document->stringArrayValue(mutedKey) : std::nullopt),
                "the loader reads what the parser reads");
        require(lines.size() == (document ? 0u : 1u), "a bad file is named once, a good one not at all");

        settings.setStringArray(mutedKey, {"Zoom"});
        auto written = SettingsDocument::parse(slurp(file));
        require(std::holds_alternative<SettingsDocument>(written), "a write leaves a file that loads");
        const auto& stored = std::get<SettingsDocument>(written);
        require(stored.stringArrayValue(mutedKey) == std::vector<std::string>{"Zoom"}, "the key is written");
        require(stored.boolValue(quietKey) == quiet, "the other setting is kept");
        require(!settings.changedElsewhere(), "its own write is not an edit");
        require(lines.size() == (document ? 0u : 1u), "the write adds no line about the same problem");
        for (const std::string& line : lines) {
            require(oneLine(line), "a problem is one line");
        }
    }
    for (const auto& entry : fs::directory_iterator(folder())) {
        fs::remove(entry.path());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto parsed = SettingsDocument::parse(bytes);
    if (const auto* document = std::get_if<SettingsDocument>(&parsed)) {
        checkDocument(bytes, *document);
    } else {
        require(oneLine(std::get<std::string>(parsed)), "a reason is one line");
    }
    checkLoader(bytes, parsed);
    return 0;
}
