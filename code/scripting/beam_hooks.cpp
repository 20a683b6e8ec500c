/*
 * Defines the beam hooks as objects built during static initialization, each with its script name,
 * help text and documented variables. The three stage hooks share one variable list and the
 * weapon-use conditions, while removal and collision have lists of their own.
 */
#include "scripting/beam_hooks.h"

namespace scripting {
namespace hooks {

namespace {
// Builds a fresh list per call. Being a function, it has no initialization order to respect when
// the hook constants below call it.
TQX_vector<HookVariableDocumentation> beam_use_params()
{
	return {{"User", "ship", "The ship that is firing the beam."},
	        {"Beam", "beam", "The spawned beam object."},
	        {"Target", "object", "The current target of the shot."}};
}
} // namespace

// The stage hooks are plain hooks rather than overridable ones.
const std::shared_ptr<Hook<WeaponUsedConditions>> OnBeamWarmup = Hook<WeaponUsedConditions>::Factory(
	"On Beam Warmup", "Invoked when a beam starts warming up to fire.", beam_use_params());
const std::shared_ptr<Hook<WeaponUsedConditions>> OnBeamFired = Hook<WeaponUsedConditions>::Factory(
	"On Beam Fire", "Invoked when a beam starts firing (after warming up).", beam_use_params());
const std::shared_ptr<Hook<WeaponUsedConditions>> OnBeamWarmdown = Hook<WeaponUsedConditions>::Factory(
	"On Beam Warmdown", "Invoked when a beam starts \"warming down\" after firing.", beam_use_params());
// Takes no conditions and documents only the beam, not its user or target.
const std::shared_ptr<Hook<>> OnBeamDeath = Hook<>::Factory(
	"On Beam Death",
	"Called when a beam has been removed from the mission (whether by finishing firing, destruction of turret, etc.).",
	{{"Beam", "beam", "The beam that was removed."}});
// "Self" is the object that was hit; "Object" and "Beam" both name the beam, here typed "weapon"
// and not "beam".
const std::shared_ptr<CollisionHook> OnBeamCollision = CollisionHook::Factory(
	"On Beam Collision", "Invoked when a beam collides with another object.",
	{{"Self", "object", "The \"other\" object that collided with the beam."},
	 {"Object", "weapon", "The beam object with which the \"other\" object collided with. Provided for consistency "
	                      "with other collision hooks."},
	 {"Beam", "weapon", "Same as \"Object\""},
	 {"Hitpos", "vector", "The world position where the collision was detected"},
	 {"Debris", "object", "The debris object with which the beam collided (only set for debris collisions)"},
	 {"Ship", "ship", "The ship object with which the beam collided (only set for ship collisions)"},
	 {"Prop", "prop", "The prop object with which the beam collided (only set for prop collisions)."},
	 {"Asteroid", "object", "The asteroid object with which the beam collided (only set for asteroid collisions)"},
	 {"Weapon", "weapon", "The weapon object with which the beam collided (only set for weapon collisions)"}});

} // namespace hooks
} // namespace scripting
