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

const std::shared_ptr<CollisionHook> OnPropCollision = CollisionHook::Factory(
    "On Prop Collision", "Invoked when a prop collides with another object.",
    {{"Self", "object", "The object the prop collided with"},
     {"Object", "prop", "The prop"},
     {"Prop", "prop", "The prop"},
     {"Ship", "ship", "The ship, when one hit the prop"},
     {"Weapon", "weapon", "The weapon, when one hit the prop"},
     {"Debris", "object", "The debris, when a piece hit the prop"},
     {"Asteroid", "object", "The asteroid, when one hit the prop"},
     {"Hitpos", "vector", "The world position of the hit"},
     {"PropSubmodel", "submodel", "The submodel of the prop that was hit, if any"},
     {"ShipSubmodel", "submodel", "The submodel of the ship that was hit, if any"}});

const std::shared_ptr<CollisionHook> OnDebrisCollision = CollisionHook::Factory(
    "On Debris Collision", "Invoked when a piece of debris collides with another object.",
    {{"Self", "object", "The object the debris collided with"},
     {"Object", "object", "The debris"},
     {"Debris", "object", "The debris"},
     {"Ship", "ship", "The ship, when the debris hit one"},
     {"Weapon", "weapon", "The weapon, when one hit the debris"},
     {"Prop", "prop", "The prop, when the debris hit one"},
     {"Hitpos", "vector", "The world position of the hit"}});

const std::shared_ptr<CollisionHook> OnAsteroidCollision = CollisionHook::Factory(
    "On Asteroid Collision", "Invoked when an asteroid collides with another object.",
    {{"Self", "object", "The object the asteroid collided with"},
     {"Object", "object", "The asteroid"},
     {"Asteroid", "object", "The asteroid"},
     {"Ship", "ship", "The ship, when the asteroid hit one"},
     {"Weapon", "weapon", "The weapon, when one hit the asteroid"},
     {"Prop", "prop", "The prop, when the asteroid hit one"},
     {"Hitpos", "vector", "The world position of the hit"}});

} // namespace hooks
} // namespace scripting
