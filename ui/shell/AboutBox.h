#pragma once

#include "ui/viewmodel/InterfaceWords.h"

#include <QMessageBox>

namespace framewell {

// "About Framewell": the version, what Framewell reads and that it opens no network connection. Made once
// and shown again on each request; it blocks nothing while it is open.
class AboutBox : public QMessageBox {
public:
    explicit AboutBox(const InterfaceWords& words);
    // Shows it (again) in front.
    void present();
};

} // namespace framewell
