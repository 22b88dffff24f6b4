#include "ManualMainQueue.h"
#include "services/MainQueue.h"
#include "services/posix/RunLoopMainQueue.h"
#include <services/simulated/SimulatedMachine.h>
#include "engine/FramewellEngine.h"
