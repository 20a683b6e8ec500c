#pragma once

// The afterburner: engaging and releasing it, its fuel, and the local player's loop sound.

class object;

void afterburner_level_init();
void afterburners_start(object* objp);
void afterburners_update(object* objp, float frametime);
void afterburners_stop(object* objp, int key_released = 0);
void afterburner_stop_sounds();
