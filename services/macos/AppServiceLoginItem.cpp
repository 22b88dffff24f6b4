/*
 * Maps ServiceManagement's raw status to LoginItemStatus and reads it afresh before each change,
 * so that a request is sent only where it can alter something.
 */
#include "AppServiceLoginItem.h"

namespace framewell {

AppServiceLoginItem::AppServiceLoginItem(std::unique_ptr<Calls> calls) : calls_(std::move(calls)) {
}

LoginItemStatus AppServiceLoginItem::statusOf(long raw) {
    switch (raw) {
    case 0:
        return LoginItemStatus::notRegistered;
    case 1:
        return LoginItemStatus::enabled;
    case 2:
        return LoginItemStatus::requiresApproval;
    default:
        return LoginItemStatus::notFound;
    }
}

LoginItemStatus AppServiceLoginItem::status() const {
    return statusOf(calls_->status());
}

bool AppServiceLoginItem::registerItem() {
    // An item that still requires approval is not enabled, so registering it does ask the service.
    return status() == LoginItemStatus::enabled || calls_->registerService();
}

bool AppServiceLoginItem::unregisterItem() {
    return status() == LoginItemStatus::notRegistered || calls_->unregisterService();
}

} // namespace framewell
