#pragma once

// The hooks of the collision pair handlers. A handler asks both of its hooks for an override
// before acting, then runs the scripts the override rules leave.

#include "scripting/hook_api.h"

class object;

namespace scripting {
namespace hooks {

struct CollisionConditions {
	// The two objects of the pair, in the handler's order.
	struct ParticipatingObjects {
		const object* objp_a;
		const object* objp_b;
	};
	ParticipatingObjects participating_objects;

	static const ConditionMap conditions;
};

using CollisionHook = OverridableHook<CollisionConditions>;

extern const std::shared_ptr<CollisionHook> OnShipCollision;
extern const std::shared_ptr<CollisionHook> OnWeaponCollision;
extern const std::shared_ptr<CollisionHook> OnPropCollision;
extern const std::shared_ptr<CollisionHook> OnDebrisCollision;
extern const std::shared_ptr<CollisionHook> OnAsteroidCollision;

} // namespace hooks
} // namespace scripting
