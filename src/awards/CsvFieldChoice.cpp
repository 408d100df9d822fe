#include "awards/CsvFieldChoice.h"
