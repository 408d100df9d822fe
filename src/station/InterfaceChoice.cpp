#include "station/InterfaceChoice.h"
