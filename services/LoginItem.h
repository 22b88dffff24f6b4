#pragma once

namespace framewell {

// Raw values as the login-item service reports them.
enum class LoginItemStatus {
    notRegistered = 0,
    enabled = 1,
    requiresApproval = 2,
    notFound = 3,
};

// Starting this program when the user logs in. Main thread.
class LoginItem {
public:
    virtual ~LoginItem() = default;
    virtual LoginItemStatus status() const = 0;
    // Success or failure; callers read status() again either way.
    virtual bool registerItem() = 0;
    virtual bool unregisterItem() = 0;
};

} // namespace framewell
