// The per-attacker damage record of ships, enough for kill credit, until the player records land:
// no points, ranks or statistics.

#include "object/object.h"
#include "ship/ship.h"
#include "stats/scoring.h"

void scoring_add_damage(const object* ship_objp, const object* attacker, float damage)
{
	ship* shipp = ship_of(ship_objp);
	if (shipp == nullptr || damage <= 0.0f) {
		return;
	}
	// Damage without an attacker still counts in the total.
	shipp->total_damage_received += damage;
	if (attacker == nullptr) {
		return;
	}
	const object* credited = attacker;
	// A shockwave's damage is credited to its parent object.
	if (credited->type == OBJ_SHOCKWAVE && credited->parent >= 0 && credited->parent < MAX_OBJECTS) {
		credited = &Objects[credited->parent];
	}
	int slot = -1;
	for (int i = 0; i < MAX_DAMAGE_SLOTS; ++i) {
		if (shipp->damage_ship_id[i] == credited->signature) {
			slot = i;
			break;
		}
		// Id 0 marks a free slot. The first one is remembered while the search goes on, so an
		// attacker already listed further down keeps its own slot.
		if (slot < 0 && shipp->damage_ship_id[i] == 0) {
			slot = i;
		}
	}
	if (slot < 0) {
		return;
	}
	shipp->damage_ship_id[slot] = credited->signature;
	shipp->damage_ship[slot] += damage;
}

// Returns the slot with the most damage, or -1 when none is in use; on a tie the lower slot wins.
int scoring_eval_kill(object* ship_objp)
{
	const ship* shipp = ship_of(ship_objp);
	if (shipp == nullptr) {
		return -1;
	}
	int best = -1;
	for (int i = 0; i < MAX_DAMAGE_SLOTS; ++i) {
		if (shipp->damage_ship_id[i] != 0 && (best < 0 || shipp->damage_ship[i] > shipp->damage_ship[best])) {
			best = i;
		}
	}
	return best;
}
