#include <sys/syscall.h>
pid_t self = ::gettid();
