#include "web/WebLookups.h"
