/*
 * Stores the kernel's id of the thread that runs static initialisation.
 */
#include <sys/syscall.h>
pid_t self = ::gettid();
#include "services/linux/x11/XcbReply.h"
