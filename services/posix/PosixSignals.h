/*
 * Signals one process through kill(); a pid of zero or below gives false.
 */
#pragma once

#include "services/Signals.h"

namespace framewell {

class PosixSignals final : public Signals {
public:
    bool send(std::int32_t pid, int signal) override;
};

} // namespace framewell
