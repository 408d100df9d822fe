#include "auto/gui/TFormtimers.h"
