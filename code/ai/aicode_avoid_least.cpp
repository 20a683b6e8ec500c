// Least versions of the collision avoidance that chase mode calls until the navigation code lands:
// nobody makes way for the player, and the avoid submode backs off from the enemy.

#include "ai/ai.h"

#include "globalincs/least_calls.h"
#include "object/object.h"
#include "ship/ship.h"

int maybe_avoid_player(object*, const vec3d*)
{
	return 0;
}

void avoid_ship()
{
	LEAST_CALL();
	if (Pl_objp != nullptr && En_objp != nullptr) {
		turn_away_from_point(Pl_objp, &En_objp->pos, 0.0f);
		accelerate_ship(&Ai_info[Ships[Pl_objp->instance].ai_index], 1.0f);
	}
}
