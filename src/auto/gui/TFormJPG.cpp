#include "auto/gui/TFormJPG.h"
