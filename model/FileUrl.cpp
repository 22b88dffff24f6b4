#include "FileUrl.h"

namespace framewell {

namespace {

bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~' || c == '/';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace

std::optional<FileUrl> FileUrl::fromPath(std::string_view path) {
    if (path.empty() || path.front() != '/' || path.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    return FileUrl(std::string(path));
}

std::optional<FileUrl> FileUrl::fromString(std::string_view url) {
    constexpr std::string_view scheme = "file://";
    if (url.substr(0, scheme.size()) != scheme) {
        return std::nullopt;
    }
    url.remove_prefix(scheme.size());
    if (url.substr(0, 9) == "localhost") {
        url.remove_prefix(9);
    }
    std::string path;
    path.reserve(url.size());
    for (std::size_t i = 0; i < url.size(); ++i) {
        if (url[i] == '%') {
            // A cut-off escape such as "%4" at the end gives -1 here and rejects the whole text.
            int hi = i + 1 < url.size() ? hexValue(url[i + 1]) : -1;
            int lo = i + 2 < url.size() ? hexValue(url[i + 2]) : -1;
            if (hi < 0 || lo < 0) {
                return std::nullopt;
            }
            path.push_back(static_cast<char>(hi * 16 + lo));
            i += 2;
        } else {
            path.push_back(url[i]);
        }
    }
    // Checking after decoding matters: "%00" has become a real NUL only by now.
    return fromPath(path);
}

std::string FileUrl::toString() const {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out = "file://";
    // Unsigned, so that bytes from 0x80 up index the digits correctly: 0xC3 gives "%C3".
    for (unsigned char c : path_) {
        if (isUnreserved(c)) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(digits[c >> 4]);
            out.push_back(digits[c & 15]);
        }
    }
    return out;
}

} // namespace framewell
