#pragma once

#include "services/LoginItem.h"

namespace framewell {

// A login-item service whose answers a test sets, for the outcomes that this machine cannot produce
// (a change the system holds for the user's approval). It counts the registrations asked of it;
// unregistering always succeeds.
class ManualLoginItem final : public LoginItem {
public:
    explicit ManualLoginItem(LoginItemStatus initial = LoginItemStatus::notRegistered) : status_(initial) {}

    LoginItemStatus status() const override { return status_; }
    bool registerItem() override {
        ++registerCalls_;
        status_ = statusAfterRegister_;
        return registerSucceeds_;
    }
    bool unregisterItem() override {
        status_ = LoginItemStatus::notRegistered;
        return true;
    }

    // How the next registrations turn out: the status they leave and the success they report.
    void setRegisterOutcome(LoginItemStatus after, bool succeeds) {
        statusAfterRegister_ = after;
        registerSucceeds_ = succeeds;
    }

    int registerCalls() const { return registerCalls_; }

private:
    LoginItemStatus status_;
    LoginItemStatus statusAfterRegister_ = LoginItemStatus::enabled;
    bool registerSucceeds_ = true;
    int registerCalls_ = 0;
};

} // namespace framewell
