#include "auto/UuCodec.h"
