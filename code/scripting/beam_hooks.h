#pragma once

// The hooks of beams: their stages, their death and their touches.

#include "scripting/collision_hooks.h"
#include "scripting/hook_api.h"
#include "scripting/weapon_hooks.h"

namespace scripting {
namespace hooks {

// A beam's stage changes are weapon uses: the user ship, the target and the beam's class.
extern const std::shared_ptr<Hook<WeaponUsedConditions>> OnBeamWarmup;
extern const std::shared_ptr<Hook<WeaponUsedConditions>> OnBeamFired;
extern const std::shared_ptr<Hook<WeaponUsedConditions>> OnBeamWarmdown;
extern const std::shared_ptr<Hook<>> OnBeamDeath;
extern const std::shared_ptr<CollisionHook> OnBeamCollision;

} // namespace hooks
} // namespace scripting
