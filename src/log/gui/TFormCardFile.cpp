#include "log/gui/TFormCardFile.h"
