#include "model/CulpritFinding.h"
#include "services/qt/QtPasteboard.h"
#include "../widgets/ActionButton.h"
