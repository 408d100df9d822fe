#include "log/LogStatistics.h"
