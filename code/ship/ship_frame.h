#pragma once

// Ship work stepped by the flight frame: the least the game shell calls until ship instances
// land.

void shield_frame_init();
void awacs_process();
void ship_process_targeting_lasers();
void shipfx_flash_do_frame(float frametime);
void ship_level_init();
void ship_close();

class object;

// Per-level reset, close, page-in and sound work of ship effects the shell drives at level
// start and close.
void ship_level_close();
void ship_page_in();
void ship_assign_sound_all();
void shield_hit_init();
void shield_hit_close();
void shield_hit_page_in();
void shipfx_flash_init();
void shipfx_engine_wash_level_init();
void shipfx_stop_engine_wash_sound();
void afterburner_level_init();
void afterburner_stop_sounds();
void awacs_level_init();
void ct_level_init();
void ct_level_close();
// Destroys a ship at once; the least version marks its object dead.
void ship_self_destruct(object* objp);
