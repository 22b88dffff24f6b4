#include <unistd.h>
#include "engine/CulpritScan.h"
#ifdef __APPLE__
#endif
// pipe2(fds, 0) named in a comment is no call
