#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace framewell {

// A file URL, held as the absolute path it names. Texts in the "file://" form are percent-encoded on the
// way out and decoded on the way in, so a path with spaces or non-ASCII letters survives a round trip.
class FileUrl {
public:
    // Empty unless `path` is absolute.
    static std::optional<FileUrl> fromPath(std::string_view path);
    // Accepts "file:///abs/path" and "file://localhost/abs/path"; empty for anything else.
    static std::optional<FileUrl> fromString(std::string_view url);

    const std::string& path() const { return path_; }
    std::string toString() const;

    bool operator==(const FileUrl&) const = default;
    auto operator<=>(const FileUrl&) const = default;

private:
    explicit FileUrl(std::string path) : path_(std::move(path)) {}
    std::string path_;
};

} // namespace framewell
