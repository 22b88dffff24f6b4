#pragma once

#include "services/ProcessTableSource.h"

#include <optional>
#include <string>
#include <vector>

namespace framewell::testing {

// A platform's own process table that always holds the same processes: a read gives the rows the
// selection wants, and counts the others, as a table that reads only those would. Keeps the commands of
// the rows it gave.
class FixedProcessTable final : public ProcessTableSource {
public:
    explicit FixedProcessTable(std::optional<std::vector<ProcessRow>> rows) : rows_(std::move(rows)) {}

    std::optional<ProcessTableReading> read(const CpuSelection& selection) override {
        if (!rows_) {
            return std::nullopt;
        }
        ProcessTableReading reading{.rows = {}, .processCount = rows_->size()};
        for (const ProcessRow& row : *rows_) {
            if (selection.wants(row.command, row.executable)) {
                reading.rows.push_back(row);
                measured.push_back(row.command);
            }
        }
        return reading;
    }

    std::vector<std::string> measured;

private:
    std::optional<std::vector<ProcessRow>> rows_;
};

} // namespace framewell::testing
