#include "awards/AwardTable.h"
