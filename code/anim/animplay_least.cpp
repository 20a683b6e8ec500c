/*
 * Supplies anim_init with an empty body, so calling it changes nothing.
 */
#include "anim/animplay.h"

void anim_init() {}
