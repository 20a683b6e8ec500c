/*
 * Both movement steps are empty, so they leave the object untouched.
 */
#include "asteroid/asteroid.h"

void asteroid_process_pre(object*) {}
void asteroid_process_post(object*) {}
