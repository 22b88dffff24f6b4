#include "model/CulpritFinding.h"
#include "services/qt/QtClipboard.h"
#include "../widgets/ActionButton.h"
