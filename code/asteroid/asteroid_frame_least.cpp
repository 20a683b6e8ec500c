#include "asteroid/asteroid.h"

// Asteroid fields are not part of the engine yet: no field has anything to do per frame.
void asteroid_frame() {}
