/*
 * The start delay and frame update do nothing; level start and close run LEAST_CALL.
 */
#include "gamesnd/eventmusic.h"
#include "globalincs/least_calls.h"

float Master_event_music_volume = 0.5f;

void event_music_set_start_delay() {}
void event_music_do_frame() {}
void event_music_level_start(int) { LEAST_CALL(); }
void event_music_level_close() { LEAST_CALL(); }
