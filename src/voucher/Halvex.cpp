#include "Peltra.h"
