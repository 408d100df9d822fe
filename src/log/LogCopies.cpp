#include "log/LogCopies.h"
