#include "auto/TimedEvents.h"
