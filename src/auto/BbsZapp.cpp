#include "auto/BbsZapp.h"
