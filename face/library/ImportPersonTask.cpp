#include "ImportPersonTask.h"
