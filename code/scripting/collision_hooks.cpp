/*
 * Defines the overridable hooks for collisions of ships, props, weapons, debris and asteroids, all
 * with the same condition type over the pair of objects. Every list documents "Self" for the other
 * party, "Object" for the hook's own party, "Hitpos", and a variable named after the hook's own
 * kind. The remaining variables are mostly named after the other party's kind and documented as
 * set only for that kind, so a script can tell what was hit by which one is present. The texts are
 * what script writers rely on, so a change in what a handler passes needs a matching change here.
 */
#include "scripting/collision_hooks.h"

namespace scripting {
namespace hooks {

// "Ship" changes sides with the kind of pair. When ship S meets debris D, "Self" and "Debris" are
// D, while "Object" and "Ship" are S. When ships A and B meet, the call with A as "Self" has A as
// "Ship" too, and B as both "Object" and "ShipB"; the other call swaps A and B. The submodel
// variables for ships are documented as tied to the heavier object, so scripts must expect them to
// be absent.
const std::shared_ptr<CollisionHook> OnShipCollision = CollisionHook::Factory(
	"On Ship Collision",
	"Invoked when a ship collides with another object. Note: When two ships collide this will be called twice, once "
	"with each ship as the \"Self\" parameter.",
	{{"Self", "object", "The object the ship collided with."},
	 {"Object", "ship", "The ship that collided with \"Self\". Provided for consistency with other collision hooks."},
	 {"Ship", "ship",
	  "For ship-on-ship collisions, the same as \"Self\". For ship-on-object collisions, the same as \"Object\"."},
	 {"Hitpos", "vector", "The world position where the collision was detected"},
	 {"ShipSubmodel", "submodel",
	  "The submodel of \"Ship\" involved in the collision, if \"Ship\" was the heavier object"},
	 {"Debris", "object", "The debris object with which the ship collided (only set for debris collisions)"},
	 {"Asteroid", "object", "The asteroid object with which the ship collided (only set for asteroid collisions)"},
	 {"ShipB", "ship",
	  "For ship-on-ship collisions, the same as \"Object\" (only set for ship-on-ship collisions)"},
	 {"ShipBSubmodel", "submodel",
	  "For ship-on-ship collisions, the submodel of \"ShipB\" involved in the collision, if \"ShipB\" was the "
	  "heavier object"},
	 {"Prop", "prop", "The prop object with which the ship collided (only set for prop collisions)."},
	 {"PropSubmodel", "submodel", "The submodel of \"Prop\" involved in the collision."},
	 {"Weapon", "weapon", "The weapon object with which the ship collided (only set for weapon collisions)"},
	 {"Beam", "weapon", "The beam object with which the ship collided (only set for beam collisions)"}});

// The prop is "Object", and "Self" is what it met. The list has no second prop variable, so in a
// prop pair the other prop is reached through "Self". "ShipSubmodel" goes with "Ship" and, like
// "PropSubmodel", is documented only for the heavier side.
const std::shared_ptr<CollisionHook> OnPropCollision = CollisionHook::Factory(
	"On Prop Collision",
	"Invoked when a prop collides with another object. Note: When two props collide this will be called twice, once "
	"with each prop as the \"Self\" parameter.",
	{{"Self", "object", "The object the prop collided with."},
	 {"Object", "prop", "The prop that collided with \"Self\". Provided for consistency with other collision hooks."},
	 {"Prop", "prop", "FFor prop-on-object collisions, the same as \"Object\"."},
	 {"Hitpos", "vector", "The world position where the collision was detected"},
	 {"PropSubmodel", "submodel",
	  "The submodel of \"Prop\" involved in the collision, if \"Prop\" was the heavier object"},
	 {"Debris", "object", "The debris object with which the prop collided (only set for debris collisions)"},
	 {"Asteroid", "object", "The asteroid object with which the prop collided (only set for asteroid collisions)"},
	 {"Ship", "ship", "The ship object with which the prop collided (only set for ship collisions)"},
	 {"ShipSubmodel", "submodel",
	  "The submodel of \"Ship\" involved in the collision, if \"Ship\" was the heavier object"},
	 {"Weapon", "weapon", "The weapon object with which the prop collided (only set for weapon collisions)"},
	 {"Beam", "weapon", "The beam object with which the prop collided (only set for beam collisions)"}});

// In a weapon pair each weapon takes a turn as "Weapon", with the other one as "WeaponB". For
// weapons A and B, one call has "Weapon" A and "WeaponB" B, and the other has them the other way
// round. A beam that is met is given as "Beam", not as "WeaponB".
const std::shared_ptr<CollisionHook> OnWeaponCollision = CollisionHook::Factory(
	"On Weapon Collision",
	"Invoked when a weapon collides with another object. Note: When two weapons collide this will be called twice, "
	"once with each weapon object as the \"Weapon\" parameter.",
	{{"Self", "object", "The \"other\" object that collided with the weapon."},
	 {"Object", "weapon",
	  "The weapon object with which the \"other\" object collided with. Provided for consistency with other "
	  "collision hooks."},
	 {"Weapon", "weapon", "Same as \"Object\""},
	 {"Hitpos", "vector", "The world position where the collision was detected"},
	 {"Debris", "object", "The debris object with which the weapon collided (only set for debris collisions)"},
	 {"Asteroid", "object", "The asteroid object with which the weapon collided (only set for asteroid collisions)"},
	 {"Ship", "ship", "The ship object with which the weapon collided (only set for ship collisions)."},
	 {"Prop", "prop", "The prop object with which the weapon collided (only set for prop collisions)."},
	 {"WeaponB", "weapon", "For weapon on weapon collisions, the \"other\" weapon."},
	 {"Beam", "weapon", "The beam object with which the weapon collided (only set for beam collisions)"}});

// The debris piece is typed "debris" under both of its names here, while the other collision hooks
// document their "Debris" variable as a plain "object".
const std::shared_ptr<CollisionHook> OnDebrisCollision = CollisionHook::Factory(
	"On Debris Collision", "Invoked when a debris piece collides with another object.",
	{{"Self", "object", "The \"other\" object that collided with the debris."},
	 {"Object", "debris",
	  "The debris object with which the \"other\" object collided with. Provided for consistency with other "
	  "collision hooks."},
	 {"Debris", "debris", "Same as \"Object\""},
	 {"Hitpos", "vector", "The world position where the collision was detected"},
	 {"Asteroid", "object", "The asteroid object with which the debris collided (only set for asteroid collisions)"},
	 {"Ship", "ship", "The ship object with which the debris collided (only set for ship collisions)."},
	 {"Prop", "prop", "The prop object with which the debris collided (only set for prop collisions)."},
	 {"Weapon", "weapon", "The weapon object with which the debris collided (only set for weapon collisions)"},
	 {"Beam", "weapon", "The beam object with which the debris collided (only set for beam collisions)"}});

// The asteroid is typed "object" even as the hook's own party, so "Object" and "Asteroid" share
// that type as well as their value.
const std::shared_ptr<CollisionHook> OnAsteroidCollision = CollisionHook::Factory(
	"On Asteroid Collision", "Invoked when an asteroid collides with another object.",
	{{"Self", "object", "The \"other\" object that collided with the asteroid."},
	 {"Object", "object",
	  "The asteroid object with which the \"other\" object collided with. Provided for consistency with other "
	  "collision hooks."},
	 {"Asteroid", "object", "Same as \"Object\""},
	 {"Hitpos", "vector", "The world position where the collision was detected"},
	 {"Debris", "object", "The debris object with which the asteroid collided (only set for debris collisions)"},
	 {"Ship", "ship", "The ship object with which the asteroid collided (only set for ship collisions)"},
	 {"Prop", "prop", "The prop object with which the asteroid collided (only set for prop collisions)."},
	 {"Weapon", "weapon", "The weapon object with which the asteroid collided (only set for weapon collisions)"},
	 {"Beam", "weapon", "The beam object with which the asteroid collided (only set for beam collisions)"}});

} // namespace hooks
} // namespace scripting
