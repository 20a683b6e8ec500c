#include "asteroid/asteroid.h"

TQX_vector<asteroid_info> Asteroid_info;
asteroid Asteroids[MAX_ASTEROIDS];

void asteroid_delete(object*) {}
void asteroid_process_pre(object*) {}
void asteroid_process_post(object*) {}
