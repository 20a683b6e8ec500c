#pragma once

// Main hall: the least the start-up and shutdown sequences call.

void main_hall_table_init();
void main_hall_close();
