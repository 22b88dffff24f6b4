#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace framewell {

// One line of `ps -axo pid=,pcpu=,etime=,comm=` cut into its columns: spaces and tabs (Unicode Zs and tab)
// trimmed from both ends, columns split at runs of Unicode White_Space with at most three cuts, the command
// the rest of the line after the one character that ends the third column. The process-table reader and
// the simulated machine both cut lines here, so a quit or a running check on a simulated machine concerns
// exactly the row a scan showed. Views into the line it was given.
class PsLine {
public:
    explicit PsLine(std::string_view line);

    // How many columns the line gave: a usable row has exactly four.
    std::size_t count() const { return count_; }
    std::string_view column(std::size_t index) const { return columns_[index]; }

    // The first column read as a pid, or nothing.
    std::optional<std::int32_t> pid() const;
    // The fourth column, or nothing for a line of fewer than four.
    std::optional<std::string_view> command() const;

private:
    std::array<std::string_view, 4> columns_;
    std::size_t count_ = 0;
};

} // namespace framewell
