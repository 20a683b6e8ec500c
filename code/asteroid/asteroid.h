#pragma once

// Least version of the asteroids: the calls the object layer uses.

class object;

void asteroid_delete(object* objp);
void asteroid_process_pre(object* objp);
void asteroid_process_post(object* objp);
void asteroid_frame();

void asteroid_init();
