#include "log/gui/TformSecondlog.h"
