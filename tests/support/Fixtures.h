#pragma once

#include <fstream>
#include <iterator>
#include <string>

namespace framewell::testing {

// A file below tests/data, whole and byte for byte.
inline std::string fixture(const std::string& relativePath) {
    std::ifstream in(std::string(FRAMEWELL_SOURCE_DIR) + "/tests/data/" + relativePath, std::ios::binary);
    if (!in) {
        throw std::runtime_error("missing fixture " + relativePath);
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace framewell::testing
