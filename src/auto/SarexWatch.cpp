#include "auto/SarexWatch.h"
