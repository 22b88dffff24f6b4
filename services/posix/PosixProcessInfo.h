#pragma once

#include "services/ProcessInfo.h"

namespace framewell {

class PosixProcessInfo final : public ProcessInfo {
public:
    std::int32_t ownPid() const override;
};

} // namespace framewell
