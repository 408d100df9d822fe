#include "log/CardFile.h"
