#include "net/agw/Tnc2Emulator.h"
