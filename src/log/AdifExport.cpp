#include "log/AdifExport.h"
