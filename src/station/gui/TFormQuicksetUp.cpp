#include "station/gui/TFormQuicksetUp.h"
