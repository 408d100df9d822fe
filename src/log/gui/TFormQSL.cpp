#include "log/gui/TFormQSL.h"
