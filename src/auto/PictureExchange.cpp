#include "auto/PictureExchange.h"
