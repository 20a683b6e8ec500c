#include "menuui/mainhall.h"

void main_hall_do(float) {}
void main_hall_pause() {}
void main_hall_unpause() {}
void main_hall_start_ambient() {}
void main_hall_stop_ambient() {}
void main_hall_start_music() {}
void main_hall_stop_music(bool) {}
