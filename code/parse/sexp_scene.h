#pragma once

// Helpers the scene operator files share.

#include "gamesnd/gamesnd.h"

// The game sound a sound argument names: a name ("<none>" for none) or a position in the game
// sound table; an invalid id when there is none.
gamesnd_id sexp_get_sound_index(int node);
