#pragma once

// The hooks of beams: their stages, their death and their touches.

#include "scripting/collision_hooks.h"
#include "scripting/hook_api.h"

struct ship;
struct weapon_info;
class object;

namespace scripting {
namespace hooks {

// A beam's stage changes are weapon uses: the user ship, the target and the beam's class.
struct BeamUseConditions {
	const ship* user_shipp; // null without a shooter ship
	const object* target;   // null without a target
	const weapon_info* wip;
	bool primary = true;
};

extern const std::shared_ptr<Hook<BeamUseConditions>> OnBeamWarmup;
extern const std::shared_ptr<Hook<BeamUseConditions>> OnBeamFire;
extern const std::shared_ptr<Hook<BeamUseConditions>> OnBeamWarmdown;
extern const std::shared_ptr<Hook<>> OnBeamDeath;
extern const std::shared_ptr<CollisionHook> OnBeamCollision;

} // namespace hooks
} // namespace scripting
