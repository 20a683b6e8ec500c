#pragma once

// The persistent sounds a ship carries on its object, and the per-class sound replacement.

#include "gamesnd/gamesnd.h"

class object;
struct ship;
class ship_subsys;

void ship_assign_sound(ship* sp);
void ship_assign_sound_all();
void ship_update_subsys_sounds(ship* shipp, ship_subsys* ss);
// The class's own variant of a game sound, else the sound itself.
gamesnd_id ship_get_sound(const object* objp, GameSounds id);
bool ship_has_sound(const object* objp, GameSounds id);
// The table entry of a sound; one that never plays when the sound table lacks it.
struct game_snd;
game_snd* ship_sound_entry(gamesnd_id id);
void ship_do_thruster_sounds(object* objp);
void update_firing_sounds(object* objp, ship* shipp);
