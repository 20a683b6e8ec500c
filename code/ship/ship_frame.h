#pragma once

// Ship work stepped by the flight frame: the least the game shell calls until ship instances
// land.

void shield_frame_init();
void awacs_process();
void ship_process_targeting_lasers();
void shipfx_flash_do_frame(float frametime);
void ship_level_init();
void ship_close();
