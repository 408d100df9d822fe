#include "auto/gui/PicturesMenu.h"
