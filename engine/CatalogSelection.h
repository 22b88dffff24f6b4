#pragma once

#include "CommandMatches.h"
#include "services/ProcessTableSource.h"

#include <cstdint>
#include <vector>

namespace framewell {

// The processes whose %CPU a scan uses: the screen-capture daemon, and every process that an entry of
// the built-in catalog or of the user's may make a finding of (never a helper, renderer or --type=
// sub-process). For one scan; its version follows the catalogs, so a table that keeps the answers asks
// again after the user's entries changed.
class CatalogSelection final : public CpuSelection {
public:
    CatalogSelection(CommandMatches& matches, const std::vector<KnownWatcher>& userWatchers);

    bool wants(std::string_view command, std::string_view executable) const override;
    std::uint64_t version() const override { return version_; }

private:
    CommandMatches& matches_;
    const std::vector<KnownWatcher>& userWatchers_;
    std::uint64_t version_;
};

} // namespace framewell
