#include "gamesnd/eventmusic.h"

void event_music_set_start_delay() {}
void event_music_do_frame() {}
void event_music_level_start(int) {}
void event_music_level_close() {}
