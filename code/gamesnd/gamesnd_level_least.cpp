/*
 * Each function here consists solely of LEAST_CALL; the play function ignores its handle.
 */
#include "gamesnd/gamesnd.h"

#include "globalincs/least_calls.h"

void gamesnd_preload_common_sounds() { LEAST_CALL(); }
void gamesnd_load_gameplay_sounds() { LEAST_CALL(); }
void gamesnd_unload_gameplay_sounds() { LEAST_CALL(); }
void gamesnd_unload_interface_sounds() { LEAST_CALL(); }
void gamesnd_play_iface(gamesnd_id) { LEAST_CALL(); }
