#pragma once

#include "AppServiceLoginItem.h"

namespace framewell {

// AppServiceLoginItem's calls on a Mac: SMAppService.mainAppService. The service answers for the bundle
// of the running program: from a framewell outside Framewell.app it finds nothing (status "not found").
class AppServiceCalls final : public AppServiceLoginItem::Calls {
public:
    long status() override;
    bool registerService() override;
    bool unregisterService() override;
};

} // namespace framewell
