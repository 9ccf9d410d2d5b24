// The catalogue is constant data; its tables live in catalogue.h.
#include "generator/catalogue.h"
