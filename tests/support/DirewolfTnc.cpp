#include "support/DirewolfTnc.h"
