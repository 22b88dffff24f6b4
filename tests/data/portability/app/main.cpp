#include "services/linux/X11Workspace.h"
std::jthread preload([] {});
