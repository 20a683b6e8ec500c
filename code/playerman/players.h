#pragma once

// The pilot records network players borrow, one per player slot.

#include "playerman/player.h"

// A record is taken while this flag is set.
#define PLAYER_FLAGS_STRUCTURE_IN_USE (1 << 4)
#define MAX_PILOT_RECORDS 12
extern player Players[MAX_PILOT_RECORDS];
