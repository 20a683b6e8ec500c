/*
 * Gives collide_init() an empty body, so calling it changes nothing.
 */
#include "object/objcollide.h"

void collide_init() {}
