#include "web/gui/WebEngineSetup.h"
