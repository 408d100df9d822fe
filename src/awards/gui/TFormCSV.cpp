#include "awards/gui/TFormCSV.h"
