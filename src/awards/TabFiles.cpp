#include "awards/TabFiles.h"
