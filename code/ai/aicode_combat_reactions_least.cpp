// Least forms of the combat services the hit reactions call until the combat code lands: no
// attacker limit, no guard or strafe reactions, no afterburner bursts.

#include "ai/ai.h"

#include "globalincs/least_calls.h"
#include "object/object.h"
#include "ship/ship.h"

int ai_maybe_limit_attackers(int)
{
	return -1;
}

int ai_near_full_strength(object* objp)
{
	const ship* shipp = &Ships[objp->instance];
	return shipp->ship_max_hull_strength > 0.0f && objp->hull_strength / shipp->ship_max_hull_strength > 0.9f;
}

void maybe_update_guard_object(object*, object*) {}
void maybe_afterburner_after_ship_hit(object*, ai_info*, object*) {}

bool ai_big_maybe_enter_strafe_mode(object*, int)
{
	return false;
}

void ai_big_strafe_maybe_attack_turret(object*, object*) {}

int num_nearby_fighters(int, const vec3d*, float)
{
	return 0;
}
