/*
 * Returns 1 at once and reads none of its arguments.
 */
#include "native/zelto32.h"

int32_t DllEntryPoint(int32_t, int32_t, int32_t) { return 1; }
