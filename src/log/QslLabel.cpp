#include "log/QslLabel.h"
