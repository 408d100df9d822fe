#include "web/gui/TFormbrowser.h"
