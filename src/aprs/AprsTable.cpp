#include "aprs/AprsTable.h"
