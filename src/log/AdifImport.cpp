#include "log/AdifImport.h"
