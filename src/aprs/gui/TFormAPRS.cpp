#include "aprs/gui/TFormAPRS.h"
