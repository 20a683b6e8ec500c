#include "weapon/weapon_frame.h"

void emp_process_local() {}
void trail_move_all(float) {}
void shockwave_move_all(float) {}
void weapon_level_init() {}
void weapon_close() {}
