/*
 * Empty start-up and shutdown for event music; both calls leave everything untouched.
 */
#include "gamesnd/eventmusic.h"

void event_music_init() {}
void event_music_close() {}
