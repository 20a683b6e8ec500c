#pragma once

// Helpers the scene operator files share.

#include "gamesnd/gamesnd.h"

// The game sound a sound argument names: a name ("<none>" for none) or a position in the game
// sound table; an invalid id when there is none.
gamesnd_id sexp_get_sound_index(int node);

class ship_subsys;
// Frees or locks one turret's beam (is_beam) or its turret weapons as the free and lock operators
// do: a turret newly freed waits a random 50 to 4000 ms before it fires.
void sexp_beam_or_turret_free_one(ship_subsys* turret, bool is_beam, bool free);
