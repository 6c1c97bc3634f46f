#include "glshared/AppInfo.h"
