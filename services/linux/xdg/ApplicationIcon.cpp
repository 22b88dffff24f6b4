#include "ApplicationIcon.h"

#include "DesktopEntry.h"
#include "services/posix/BoundedFile.h"
#include "text/UnicodeText.h"

#include <algorithm>

namespace framewell {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t maxEntrySize = 1 << 20;
// An id's dashes may each be a folder's slash: beyond this many, only the flat file is looked for.
constexpr std::size_t maxDashesTried = 4;

bool plainId(const std::string& id) {
    constexpr std::string_view suffix = ".desktop";
    if (id.size() <= suffix.size() || !id.ends_with(suffix) || id.front() == '.' || id.front() == '-') {
        return false;
    }
    return std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
               c == '-' || c == '_';
    });
}

// The files below an applications folder that have `id`: the id itself, and each way of reading some of
// its dashes as folder separators.
std::vector<fs::path> filesOf(const std::string& id) {
    std::vector<std::size_t> dashes;
    for (std::size_t i = 0; i < id.size(); ++i) {
        if (id[i] == '-') {
            dashes.push_back(i);
        }
    }
    if (dashes.size() > maxDashesTried) {
        dashes.clear();
    }
    std::vector<fs::path> files;
    for (std::size_t mask = 0; mask < (std::size_t{1} << dashes.size()); ++mask) {
        std::string name = id;
        for (std::size_t bit = 0; bit < dashes.size(); ++bit) {
            if (mask & (std::size_t{1} << bit)) {
                name[dashes[bit]] = '/';
            }
        }
        files.emplace_back(name);
    }
    return files;
}

} // namespace

std::string ApplicationIcon::of(const std::string& desktopId, const std::vector<fs::path>& dataDirs) {
    if (!plainId(desktopId)) {
        return {};
    }
    for (const fs::path& dir : dataDirs) {
        for (const fs::path& file : filesOf(desktopId)) {
            const BoundedFile::Result text = BoundedFile::read(dir / "applications" / file, maxEntrySize);
            if (text.outcome == BoundedFile::Outcome::absent) {
                continue;
            }
            // The first file of the id is the id's, usable or not, as in the index.
            if (text.outcome != BoundedFile::Outcome::read) {
                return {};
            }
            const auto keys = DesktopEntry::parseMainGroup(text.bytes, [](std::string_view key) {
                return key == "Icon" || key == "Hidden" || key == "Type";
            });
            if (!keys || (keys->contains("Hidden") && keys->at("Hidden") == "true") ||
                (keys->contains("Type") && keys->at("Type") != "Application")) {
                return {};
            }
            auto icon = keys->find("Icon");
            if (icon == keys->end()) {
                return {};
            }
            const std::string value = DesktopEntry::unescapeString(icon->second);
            return text::isValidUtf8(value) && !text::isBlank(value) && text::printable(value) == value
                       ? value
                       : std::string();
        }
    }
    return {};
}

} // namespace framewell
