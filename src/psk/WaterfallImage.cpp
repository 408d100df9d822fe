#include "psk/WaterfallImage.h"
