/*
 * Starts a thread with an empty body during static initialisation; its destructor joins it.
 */
#include "services/linux/X11Workspace.h"
std::jthread preload([] {});
#include "tests/support/TemporaryFolder.h"
