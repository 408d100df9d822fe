#include "log/gui/TFormLogStats.h"
