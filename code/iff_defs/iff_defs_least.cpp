/*
 * Supplies an iff_init that reads no table and creates no teams.
 */
#include "iff_defs/iff_defs.h"

void iff_init() {}
