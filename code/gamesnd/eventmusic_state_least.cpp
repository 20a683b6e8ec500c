// Soundtrack changes until the music module lands: each call is noted and does nothing else.

#include "gamesnd/eventmusic.h"
#include "globalincs/least_calls.h"

void event_music_first_pattern() { least_calls::note("event_music_first_pattern"); }
void event_music_player_death() { least_calls::note("event_music_player_death"); }
void event_music_player_respawn() { LEAST_CALL(); }
void event_music_player_respawn_as_observer() { LEAST_CALL(); }
