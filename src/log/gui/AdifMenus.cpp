#include "log/gui/AdifMenus.h"
