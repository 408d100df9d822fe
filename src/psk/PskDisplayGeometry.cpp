#include "psk/PskDisplayGeometry.h"
