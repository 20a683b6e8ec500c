#include "scripting/collision_hooks.h"

namespace scripting {
namespace hooks {

const std::shared_ptr<CollisionHook> OnShipCollision = CollisionHook::Factory(
    "On Ship Collision", "Invoked when a ship collides with another object.",
    {{"Self", "object", "The object the ship collided with"},
     {"Object", "ship", "The ship"},
     {"Ship", "ship", "The ship"},
     {"Weapon", "weapon", "The weapon, when one hit the ship"},
     {"Hitpos", "vector", "The world position of the hit"},
     {"ShipSubmodel", "submodel", "The submodel of the ship that was hit, if any"},
     {"ShipB", "ship", "The other ship, when two ships collided"},
     {"ShipBSubmodel", "submodel", "The submodel of the other ship that was hit, if any"}});

const std::shared_ptr<CollisionHook> OnWeaponCollision = CollisionHook::Factory(
    "On Weapon Collision", "Invoked when a weapon collides with another object.",
    {{"Self", "object", "The object the weapon hit"},
     {"Object", "weapon", "The weapon"},
     {"Ship", "ship", "The ship, when the weapon hit one"},
     {"Weapon", "weapon", "The weapon"},
     {"Hitpos", "vector", "The world position of the hit"}});

} // namespace hooks
} // namespace scripting
