#pragma once

#include "services/LoginItem.h"

#include <memory>

namespace framewell {

// The main application as its own login item through ServiceManagement's SMAppService (macOS 13 and
// later), on the contract of LoginItem. What is asked of ServiceManagement goes through Calls
// (AppServiceCalls.mm on a Mac); what is made of it is here:
// - SMAppServiceStatus's raw values map one to one (0 not registered, 1 enabled, 2 requires approval,
//   3 not found); a value this program does not know reads as not found, never as enabled;
// - registering what is enabled, or unregistering what is not registered, asks nothing: the service would
//   answer with an error for a state that already holds.
// "Requires approval" is what the user switched off in System Settings > General > Login Items: the item
// is registered but does not start, and the launch-at-login checkbox shows it off until the user allows
// it there.
class AppServiceLoginItem final : public LoginItem {
public:
    class Calls {
    public:
        virtual ~Calls() = default;
        // SMAppService.mainAppService.status, raw.
        virtual long status() = 0;
        // registerAndReturnError: and unregisterAndReturnError:; the error itself is dropped.
        virtual bool registerService() = 0;
        virtual bool unregisterService() = 0;
    };

    explicit AppServiceLoginItem(std::unique_ptr<Calls> calls);

    LoginItemStatus status() const override;
    bool registerItem() override;
    bool unregisterItem() override;

    static LoginItemStatus statusOf(long raw);

private:
    std::unique_ptr<Calls> calls_;
};

} // namespace framewell
