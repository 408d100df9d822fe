#include "log/gui/LogToolMenus.h"
