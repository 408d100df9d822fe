#include "contest/ContestLogger.h"
