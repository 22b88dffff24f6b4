#include "WindowPlacement.h"

namespace framewell {

// A menu bar's panel opens under its item, wherever the application puts it.
bool WindowPlacement::followsThePointer() {
    return true;
}

} // namespace framewell
