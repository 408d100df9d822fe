#include "psk/SignalScanner.h"
