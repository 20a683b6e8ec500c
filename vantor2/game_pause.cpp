#include "vantor2/vantor2.h"

int Quim_running = 0;

void game_pause() {}
void game_unpause() {}
