#include "log/gui/TFormchart.h"
