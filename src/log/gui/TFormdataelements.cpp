#include "log/gui/TFormdataelements.h"
