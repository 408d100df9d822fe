#include "aprs/AprsBeacon.h"
