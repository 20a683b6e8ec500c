// Soundtrack changes until the music module lands: each call is noted and does nothing else.

#include "gamesnd/eventmusic.h"
#include "utils/call_trace.h"

void event_music_first_pattern() { call_trace::note("event_music_first_pattern"); }
void event_music_player_death() { call_trace::note("event_music_player_death"); }
