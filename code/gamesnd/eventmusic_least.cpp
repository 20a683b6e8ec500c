#include "gamesnd/eventmusic.h"
#include "globalincs/least_calls.h"

void event_music_set_start_delay() {}
void event_music_do_frame() {}
void event_music_level_start(int) { LEAST_CALL(); }
void event_music_level_close() { LEAST_CALL(); }
