#include "services/qt/QtMainQueue.h"
#if defined(Q_OS_MACOS)
#endif
#include "services/tray/TrayIcon.h"
