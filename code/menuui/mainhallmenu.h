#pragma once

// Main hall: the least the start-up and shutdown sequences call.

void main_hall_table_init();
void main_hall_close();
// The ambient loop follows a new effects volume.
void main_hall_reset_ambient_vol();
