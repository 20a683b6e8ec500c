#pragma once

// The current pilot as far as text substitutions read it. The player records subsystem owns the
// full record; until it lands no pilot is active.

#include "globalincs/pstypes.h"

#define CALLSIGN_LEN 28

struct scoring_struct {
	int rank = 0;
};

struct player {
	char callsign[CALLSIGN_LEN + 1] = {};
	scoring_struct stats;
};

extern player* Player;
