/*
 * Defines two globals and gives the pause calls empty bodies.
 */
#include "globalincs/pstypes.h"
#include "vantor2/vantor2.h"

int Quim_running = 0;
fix Game_time_compression = 65536;

void game_pause() {}
void game_unpause() {}
