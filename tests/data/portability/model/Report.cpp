#include "DiagnosticSnapshot.h"
#include "text/NumberText.h"
#include "services/DateFormatter.h"
#include "engine/CulpritScan.h"
