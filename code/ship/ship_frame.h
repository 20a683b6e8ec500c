#pragma once

// Ship work the game shell drives at level start and close and in the flight frame.

#include "ship/afterburner.h"
#include "ship/awacs.h"
#include "ship/ship_sounds.h"
#include "ship/shipcontrails.h"

class object;

void shield_frame_init();
void ship_process_targeting_lasers();
void shipfx_flash_do_frame(float frametime);
void ship_level_init();
void ship_level_close();
void ship_close();
void ship_page_in();
void shield_hit_init();
void shield_hit_close();
void shield_hit_page_in();
void shipfx_flash_init();
void shipfx_engine_wash_level_init();
void shipfx_stop_engine_wash_sound();
// Destroys a ship at once; the least version marks its object dead.
void ship_self_destruct(object* objp);
