#include "awards/AwardTracker.h"
