#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace framewell {

// One line of ps.txt cut into columns by the process-table reader's rules: spaces and tabs trimmed from both
// ends (Unicode Zs and tab), columns split at runs of Unicode White_Space, at most three cuts, the command
// the rest of the line after the one character that ends the third column. The simulated machine answers
// for a pid from these columns, so a quit or a running check concerns exactly the row a scan showed. It
// cannot call the engine's reader itself: backends sit below the engine.
class PsLine {
public:
    explicit PsLine(std::string_view line);

    // The first column read as the reader reads a pid: an optional sign, then digits only, 32-bit range.
    std::optional<std::int32_t> pid() const;
    // The fourth column, or nothing for a line of fewer than four.
    std::optional<std::string_view> command() const;

private:
    std::array<std::string_view, 4> columns_;
    std::size_t count_ = 0;
};

} // namespace framewell
