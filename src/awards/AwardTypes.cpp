#include "awards/AwardTypes.h"
