#include "aprs/AprsTracker.h"
