#include "asteroid/asteroid.h"

asteroid Asteroids[MAX_ASTEROIDS];

void asteroid_delete(object*) {}
void asteroid_process_pre(object*) {}
void asteroid_process_post(object*) {}
