#pragma once

#include "services/LoginItem.h"

namespace framewell {

// A login-item service whose answers a test sets, for the outcomes that this machine cannot produce
// (a change the system holds for the user's approval). It records how often it was asked.
class ManualLoginItem final : public LoginItem {
public:
    explicit ManualLoginItem(LoginItemStatus initial = LoginItemStatus::notRegistered) : status_(initial) {}

    LoginItemStatus status() const override {
        ++statusReads_;
        return status_;
    }
    bool registerItem() override {
        ++registerCalls_;
        status_ = statusAfterRegister_;
        return registerSucceeds_;
    }
    bool unregisterItem() override {
        ++unregisterCalls_;
        status_ = statusAfterUnregister_;
        return unregisterSucceeds_;
    }

    // How the next calls turn out: the status they leave and the success they report.
    void setRegisterOutcome(LoginItemStatus after, bool succeeds) {
        statusAfterRegister_ = after;
        registerSucceeds_ = succeeds;
    }
    void setUnregisterOutcome(LoginItemStatus after, bool succeeds) {
        statusAfterUnregister_ = after;
        unregisterSucceeds_ = succeeds;
    }

    int statusReads() const { return statusReads_; }
    int registerCalls() const { return registerCalls_; }
    int unregisterCalls() const { return unregisterCalls_; }

private:
    LoginItemStatus status_;
    LoginItemStatus statusAfterRegister_ = LoginItemStatus::enabled;
    LoginItemStatus statusAfterUnregister_ = LoginItemStatus::notRegistered;
    bool registerSucceeds_ = true;
    bool unregisterSucceeds_ = true;
    mutable int statusReads_ = 0;
    int registerCalls_ = 0;
    int unregisterCalls_ = 0;
};

} // namespace framewell
