#include "net/agw/AgwFrame.h"
