// The vector operations are inline in Vec3.h.
#include "model/Vec3.h"
