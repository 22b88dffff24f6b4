#include "AppServiceCalls.h"

#include "AppleFrameworks.h"

namespace framewell {

// The raw values AppServiceLoginItem reads.
static_assert(SMAppServiceStatusNotRegistered == 0 && SMAppServiceStatusEnabled == 1 &&
              SMAppServiceStatusRequiresApproval == 2 && SMAppServiceStatusNotFound == 3);

long AppServiceCalls::status() {
    @autoreleasepool {
        return static_cast<long>(SMAppService.mainAppService.status);
    }
}

// The error is dropped here: an unsigned, quarantined or translocated copy is refused ("Operation not
// permitted"), and the status read afterwards is the whole answer.
bool AppServiceCalls::registerService() {
    @autoreleasepool {
        NSError* error = nil;
        return [SMAppService.mainAppService registerAndReturnError:&error];
    }
}

bool AppServiceCalls::unregisterService() {
    @autoreleasepool {
        NSError* error = nil;
        return [SMAppService.mainAppService unregisterAndReturnError:&error];
    }
}

} // namespace framewell
