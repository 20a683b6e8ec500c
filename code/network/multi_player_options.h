#pragma once

// The multiplayer options a pilot keeps between games.

#include "globalincs/pstypes.h"

struct multi_local_options {
	int flags = 0;
	int obj_update_level = 0;
};

// The host's settings of one game.
struct multi_server_options {
	ubyte squad_set = 0;
	ubyte endgame_set = 0;
	int flags = 0;
	uint respawn = 0;
	ubyte max_observers = 0;
	ubyte skill_level = 0;
	ubyte voice_qos = 0;
	int voice_token_wait = 0;
	int voice_record_time = 0;
	fix mission_time_limit = 0;
	int kill_limit = 0;
};
