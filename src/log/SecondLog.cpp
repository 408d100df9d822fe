#include "log/SecondLog.h"
