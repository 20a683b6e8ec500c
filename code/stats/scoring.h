#pragma once

// The rank table as far as text substitutions read it. The player records subsystem fills it from
// "rank.tbl"; until then it is empty.

#include "globalincs/pstypes.h"

struct rank_stuff {
	char name[NAME_LENGTH] = {};
	TQX_string alt_name;
	TQX_string title;
};

extern TQX_vector<rank_stuff> Ranks;

int verify_rank(int rank);
const char* get_rank_display_name(const rank_stuff* rank);

class object;
// Records a hit on a bomb for the shooter's statistics.
void scoring_eval_hit(object* hit_obj, object* other_obj, int from_blast);
// Credits the destruction of a bomb.
void scoring_eval_kill_on_weapon(object* weapon_obj, object* other_obj);

// A debriefing shown instead of the mission's own when the player turns traitor ("traitor.tbl").
struct traitor_stuff {
	TQX_string name;
	TQX_string text;
	TQX_string recommendation_text;
};
// The traitor debriefings; empty until "traitor.tbl" is read.
extern TQX_vector<traitor_stuff> Traitor_overrides;
// The traitor debriefing of that name (without regard to case), or null.
traitor_stuff* get_traitor_override_pointer(const char* name);

void rank_init();
void traitor_init();
void scoring_close();

struct scoring_struct;
// Per-level scoring reset, and the reset of the network statistics of all player slots.
void scoring_level_init(scoring_struct* scp);
void init_multiplayer_stats();
// Closes the mission's scoring; accepted keeps its results.
void scoring_level_close(int accepted);

// Adds damage to the ship's per-attacker record (null attacker: none recorded).
void scoring_add_damage(const object* ship_objp, const object* attacker, float damage);
// Credits a ship's kill; the index of its killer in the damage record, or -1.
int scoring_eval_kill(object* ship_objp);

// The multiplier applied to goal and event scores. Least version until the player records land:
// the skill level does not scale yet, so 1.
float scoring_get_scale_factor();
