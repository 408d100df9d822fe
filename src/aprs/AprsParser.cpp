#include "aprs/AprsParser.h"
